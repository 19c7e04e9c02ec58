#include "packages/vehicle/vehicle_camera.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

namespace {
constexpr float kClearance = 0.3f;  // metres kept from the ground or wall in the way

// The target's forward axis laid flat, or nothing when it points straight up or down.
bool flat_heading(const SceneObject& t, Vec3& out) {
  Vec3 f = t.forward();
  f.y = 0.0f;
  if (glm::length(f) < 1e-3f) return false;
  out = glm::normalize(f);
  return true;
}

float blend(float rate, float dt) { return rate <= 0.0f ? 1.0f : 1.0f - std::exp(-rate * dt); }
}  // namespace

void VehicleCamera::set_target(SceneObject* t) { target = ObjectRef(t); }

Vec3 VehicleCamera::desired(const Vec3& heading) const {
  const SceneObject& t = *target.get();
  const Vec3 look = t.position() + Vec3(0.0f, lookHeight, 0.0f);
  Vec3 place = t.position() - heading * distance + Vec3(0.0f, height, 0.0f);
  if (!avoidGround) return place;
  const PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!physics) return place;
  const Vec3 ray = place - look;
  const float len = glm::length(ray);
  RaycastHit hit;
  if (len > 1e-3f && physics->raycast(look, ray, len, hit, t.get_component<RigidBody>()))
    place = look + ray * (std::max(hit.distance - kClearance, 0.0f) / len);
  return place;
}

void VehicleCamera::snap() {
  SceneObject* t = target.get();
  if (!t) return;
  followed_ = target;
  flat_heading(*t, heading_);
  object().set_position(desired(heading_));
  object().look_at(t->position() + Vec3(0.0f, lookHeight, 0.0f));
}

void VehicleCamera::late_update() {
  SceneObject* t = target.get();
  if (!t) return;
  if (!(followed_ == target)) return snap();
  // Real time, so the camera keeps up in slow motion and settles while the game is frozen.
  const float dt = world().unscaled_delta_time();
  Vec3 h;
  if (flat_heading(*t, h)) heading_ = glm::normalize(glm::mix(heading_, h, blend(turnSmoothing, dt)) + h * 1e-4f);
  const Vec3 place = desired(heading_);
  object().set_position(glm::mix(object().position(), place, blend(smoothing, dt)));
  object().look_at(t->position() + Vec3(0.0f, lookHeight, 0.0f));
}

void VehicleCamera::reflect(TypeBuilder<VehicleCamera>& t) {
  t.field("target", &VehicleCamera::target)
      .field("distance", &VehicleCamera::distance)
      .field("height", &VehicleCamera::height)
      .field("lookHeight", &VehicleCamera::lookHeight)
      .field("smoothing", &VehicleCamera::smoothing)
      .field("turnSmoothing", &VehicleCamera::turnSmoothing)
      .field("avoidGround", &VehicleCamera::avoidGround)
      .op("snap", &VehicleCamera::snap);
}

}  // namespace r20
