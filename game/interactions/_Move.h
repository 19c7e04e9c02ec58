#pragma once
// A scenery object that glides through a list of stations for ever: every frame it covers 1 % of
// the way left to the current station (per frame, not per second) and turns 1 % toward that
// station's orientation; within the threshold of a station it heads for the next one, and after
// the last one for station 0 again.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace r20 {

class _Move final : public Behaviour {
  R20_COMPONENT(_Move)
 public:
  std::vector<Vec3> points;   // world positions
  std::vector<Vec3> orients;  // Euler degrees, one per station
  float accuracy = 0.0f;      // compared with the squared distance
  Vec3 currentPosiition{0.0f};
  Vec3 targetPos{0.0f};
  Vec3 targetOr{0.0f};
  std::int32_t indexp = 0;
  std::int32_t indexo = 0;

  void on_start() override;
  void update() override;
  bool V3Equal(Vec3 a, Vec3 b) const;

 private:
  // targetOr as a rotation, worked out again only when targetOr changes.
  Vec3 turned_for_{0.0f};
  Quat target_turn_{1, 0, 0, 0};
  bool turn_known_ = false;
};

}  // namespace r20
