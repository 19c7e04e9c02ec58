#pragma once
// The chase camera, on the driving camera object. Its place is fitted to the vehicle it follows:
// the vehicle's box (its own BoxCollider) sets how far behind and how high it sits and how far
// ahead it looks, and speed pulls it back and the look point forward, so the vehicle sits low in
// the picture with the road ahead above it. It smooths its offset from the vehicle (not its
// place in the world), so it never falls behind at speed or after a teleport, and turns after
// the vehicle's heading quickly enough to see round corners. The window's shape widens the view
// of a portrait window to the sideways view of a landscape one. When the ground or a wall is
// between the vehicle and that place it comes in front of it instead of looking through it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class VehicleCamera final : public Behaviour {
  R20_COMPONENT(VehicleCamera)
 public:
  ObjectRef target;            // the followed vehicle (the game's camera switch sets it)
  // Metres behind the vehicle's centre: distance + lengthFactor x its length (+ speed pull-back).
  float distance = 4.5f;
  float lengthFactor = 1.1f;
  // Metres above its origin: height + the vehicle's top x topFactor + its length x 0.2.
  float height = 1.2f;
  float topFactor = 0.9f;
  float lookAhead = 2.0f;      // metres ahead of the vehicle's nose looked at, at rest
  float speedPullBack = 0.15f; // seconds of speed added behind (at most maxPullBack metres)
  float maxPullBack = 5.0f;
  float speedLookAhead = 0.4f; // seconds of speed added to the look-ahead (at most maxLookAhead)
  float maxLookAhead = 10.0f;
  float minSideFov = 62.0f;    // degrees seen sideways at least (widens a portrait window)
  float smoothing = 6.0f;      // per second: how quickly its offset closes on its place (0 = at once)
  float turnSmoothing = 7.0f;  // per second: how quickly it turns after the vehicle's heading
  bool avoidGround = true;

  void set_target(SceneObject* t);
  // Puts the camera at its place at once (after a new target).
  void snap();

  void late_update() override;

  // The vehicle's size as the camera reads it: length along its heading and top above its origin.
  struct Fit {
    float length = 4.5f;
    float top = 1.6f;
  };
  static Fit fit_of(const SceneObject& vehicle);

 private:
  struct Aim {
    Vec3 place, look;
  };
  Aim aim(const Vec3& heading) const;
  float speed() const;
  void widen_for_screen();
  ObjectRef followed_;  // the target the smoothing state belongs to
  Vec3 heading_{0, 0, 1};
  Vec3 offset_{0.0f};    // camera place minus the vehicle's position
  Fit fit_;
  float base_fov_ = 0.0f;  // the camera's own field of view, before widening
};

}  // namespace r20
