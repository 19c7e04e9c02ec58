#pragma once
// The chase camera of the four-wheeled vehicles, on the driving camera object. In the late step
// it moves toward a point behind and above its target (distance and height along the target's
// heading, which it turns after smoothly) and looks at the target. When the ground or a wall is
// between the target and that point it comes in front of it instead of looking through it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class VehicleCamera final : public Behaviour {
  R20_COMPONENT(VehicleCamera)
 public:
  ObjectRef target;          // the followed vehicle (the game's camera switch sets it)
  float distance = 9.0f;     // metres behind
  float height = 3.5f;       // metres above
  float lookHeight = 1.5f;   // the point looked at, above the target's origin
  float smoothing = 6.0f;    // per second: how quickly it closes on its place (0 = at once)
  float turnSmoothing = 4.0f;  // per second: how quickly it turns after the target's heading
  bool avoidGround = true;

  void set_target(SceneObject* t);
  // Puts the camera at its place at once (after a teleport or a new target).
  void snap();

  void late_update() override;

 private:
  Vec3 desired(const Vec3& heading) const;
  ObjectRef followed_;  // the target the smoothing state belongs to
  Vec3 heading_{0, 0, 1};
};

}  // namespace r20
