#pragma once
// A turning prop: `Speed` degrees per second of game time about its own y axis (CheckDirection
// 0) or z axis (1); any other direction keeps it still. Stands while the game is paused.
#include <cstdint>

#include "engine/core/component.h"

namespace r20 {

class ThoraRotation final : public Behaviour {
  R20_COMPONENT(ThoraRotation)
 public:
  std::int32_t CheckDirection = 0;
  float Speed = 40.0f;

  void update() override;
};

}  // namespace r20
