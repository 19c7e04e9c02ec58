/*
 * Sets up the motorbike's handling and gives the visible bike its lean. Each physics step,
 * after_step works out a lean target from speed and turn rate; each frame, update eases the shown
 * lean toward it and turns the lean object. The physics body's own rotation is not touched here.
 * The settings for the camera are read from JSON with strict keys.
 */
#include "packages/motorbike/bike_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/vehicle_fields.h"

namespace r20 {

void FieldTraits<BikeSetting>::load(BikeSetting& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) throw FieldError{"", kind};
  // An unknown key is an error, so a misspelt name is reported instead of being ignored.
  for (auto& [k, x] : j.items())
    if (k != "viewPoints" && k != "rider") throw FieldError{"/" + k, "only viewPoints and rider"};
  try {
    if (j.contains("viewPoints")) FieldTraits<std::vector<ObjectRef>>::load(v.viewPoints, j["viewPoints"], ctx);
  } catch (FieldError& e) {
    // Puts the key in front of the inner path, so an error at "/1" is reported at "/viewPoints/1".
    e.where = "/viewPoints" + e.where;
    throw;
  }
  try {
    if (j.contains("rider")) FieldTraits<ObjectRef>::load(v.rider, j["rider"], ctx);
  } catch (FieldError& e) {
    e.where = "/rider" + e.where;
    throw;
  }
}

std::string FieldTraits<BikeSetting>::print(const BikeSetting& v) {
  return "viewPoints=" + FieldTraits<std::vector<ObjectRef>>::print(v.viewPoints) +
         " rider=" + FieldTraits<ObjectRef>::print(v.rider);
}

BikeControl::BikeControl() {
  // A 200 kg bike: the roll correction measured to hold it up and let it land upright.
  motorForce = 1500.0f;
  brakeForce = 2200.0f;
  topSpeed = 120.0f;
  maxSteer = 30.0f;
  cornering = 9.0f;
  wheelRadius = 0.34f;
  suspensionRest = 0.3f;
  suspensionStiffness = 50.0f;
  suspensionCompression = 5.0f;
  suspensionRelaxation = 6.0f;
  yawAssist = 6.0f;
  grip = 2.0f;
  rollInfluence = 0.05f;
  downforce = 0.3f;
  uprightStiffness = 3000.0f;
  uprightDamping = 400.0f;
}

void BikeControl::after_step(float /*dt*/) {
  // The lean a rider takes for the turn being driven: gravity against the centripetal pull.
  const RigidBody* rb = body();
  if (!rb) return;
  const float yaw_rate = glm::dot(rb->angular_velocity(), Vec3(0, 1, 0));
  // At 15 m/s and 0.5 rad/s this is atan(7.5 / 9.81), about 37 degrees, which the default maxLean
  // cuts to 35.
  const float target = std::atan(forward_speed() * yaw_rate / 9.81f);
  const float limit = glm::radians(maxLean);
  // In the air the last target is kept, so the bike does not straighten up during a jump.
  lean_target_ = wheels_on_ground() > 0 ? std::clamp(target, -limit, limit) : lean_target_;
}

void BikeControl::update() {
  Vehicle::update();
  const float dt = world().delta_time();
  lean_ += (lean_target_ - lean_) * (leanSpeed <= 0.0f ? 1.0f : 1.0f - std::exp(-leanSpeed * dt));
  // Leaning right turns the bike's up toward its right: about its forward axis, negatively.
  if (SceneObject* l = lean.get()) l->set_local_rotation(glm::angleAxis(-lean_, Vec3(0, 0, 1)));
}

void BikeControl::reflect(TypeBuilder<BikeControl>& t) {
  reflect_base(t);
  t.field("activeControl", &BikeControl::activeControl)
      .field("settings", &BikeControl::settings)
      .field("lean", &BikeControl::lean)
      .field("maxLean", &BikeControl::maxLean)
      .field("leanSpeed", &BikeControl::leanSpeed);
}

}  // namespace r20
