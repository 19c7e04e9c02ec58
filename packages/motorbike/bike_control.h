#pragma once
// The motorbike: a Vehicle on two wheels in line. A roll-only correction torque at every physics
// step keeps the body upright while leaving it free to pitch on ramps and land on its wheels; the
// visible bike (the `lean` object, which holds the frame and the rider) leans into turns.
// Only a bike whose input flag `activeControl` is set answers the player (and the autopilot);
// the others stand with their brakes on.
#include <vector>

#include "engine/core/object_ref.h"
#include "engine/core/registry.h"
#include "packages/vehicle/vehicle.h"

namespace r20 {

// What the bike offers its camera: the view points (objects on the bike) and the rider figure.
//   "settings": {"viewPoints": ["#view_back", "#view_far"], "rider": "#rider"}
struct BikeSetting {
  std::vector<ObjectRef> viewPoints;
  ObjectRef rider;
};

template <>
struct FieldTraits<BikeSetting> {
  static constexpr const char* kind = "{\"viewPoints\": [\"#id\", ...], \"rider\": \"#id\"}";
  static void load(BikeSetting& v, const Json& j, LoadContext& ctx);
  static std::string print(const BikeSetting& v);
};

class BikeControl final : public Vehicle {
  R20_COMPONENT(BikeControl)
 public:
  BikeControl();

  bool activeControl = false;  // answers the player's controls
  BikeSetting settings;
  ObjectRef lean;              // the visible bike that leans (a child of the root)
  float maxLean = 35.0f;       // degrees
  float leanSpeed = 6.0f;      // per second: how quickly the lean follows the turn

  bool answers_player() const override { return activeControl; }
  float lean_angle() const { return lean_; }  // radians, positive to the right

 protected:
  void after_step(float dt) override;
  void update() override;

 private:
  float lean_ = 0.0f;
  float lean_target_ = 0.0f;
};

}  // namespace r20
