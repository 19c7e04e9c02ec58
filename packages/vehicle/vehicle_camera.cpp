#include "packages/vehicle/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/components.h"
#include "engine/ui/screen.h"

namespace r20 {

namespace {
constexpr float kClearance = 0.3f;  // metres kept from the ground or wall in the way
constexpr float kMaxFov = 100.0f;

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

VehicleCamera::Fit VehicleCamera::fit_of(const SceneObject& vehicle) {
  Fit f;
  if (const BoxCollider* box = vehicle.get_component<BoxCollider>(); box && !box->isTrigger) {
    const Vec3 s = box->size * vehicle.local_scale();
    f.length = std::max(0.5f, s.z);
    f.top = std::max(0.3f, box->center.y * vehicle.local_scale().y + 0.5f * s.y);
  }
  return f;
}

float VehicleCamera::speed() const {
  const SceneObject* t = target.get();
  const RigidBody* rb = t ? t->get_component<RigidBody>() : nullptr;
  if (!rb || rb->is_kinematic()) return 0.0f;
  return std::max(0.0f, glm::dot(rb->velocity(), heading_));  // forward speed; reversing pulls nothing
}

VehicleCamera::Aim VehicleCamera::aim(const Vec3& heading) const {
  const SceneObject& t = *target.get();
  const float v = speed();
  const float behind = distance + lengthFactor * fit_.length + std::min(maxPullBack, speedPullBack * v);
  const float up = height + topFactor * fit_.top + 0.2f * fit_.length;
  const float ahead = 0.5f * fit_.length + lookAhead + std::min(maxLookAhead, speedLookAhead * v);
  Aim a;
  a.look = t.position() + heading * ahead + Vec3(0.0f, 0.6f * fit_.top, 0.0f);
  a.place = t.position() - heading * behind + Vec3(0.0f, up, 0.0f);
  if (!avoidGround) return a;
  const PhysicsWorld* physics = PhysicsWorld::of(world());
  if (!physics) return a;
  // From the vehicle's roof back to the place: the first thing in the way stops the camera.
  const Vec3 from = t.position() + Vec3(0.0f, fit_.top, 0.0f);
  const Vec3 ray = a.place - from;
  const float len = glm::length(ray);
  RaycastHit hit;
  if (len > 1e-3f && physics->raycast(from, ray, len, hit, t.get_component<RigidBody>()))
    a.place = from + ray * (std::max(hit.distance - kClearance, 0.0f) / len);
  return a;
}

// A portrait window keeps the vertical field of view and loses the sides; widen it until the
// sideways view is at least minSideFov.
void VehicleCamera::widen_for_screen() {
  Camera* cam = object().get_component<Camera>();
  if (!cam) return;
  if (base_fov_ <= 0.0f) base_fov_ = cam->fov;
  const float aspect = Screen::of(world()).aspect();
  const float side = glm::radians(minSideFov);
  const float needed = glm::degrees(2.0f * std::atan(std::tan(0.5f * side) / std::max(0.1f, aspect)));
  cam->fov = std::clamp(needed, base_fov_, std::max(base_fov_, kMaxFov));
}

void VehicleCamera::snap() {
  SceneObject* t = target.get();
  if (!t) return;
  followed_ = target;
  fit_ = fit_of(*t);
  flat_heading(*t, heading_);
  const Aim a = aim(heading_);
  offset_ = a.place - t->position();
  object().set_position(a.place);
  object().look_at(a.look);
  widen_for_screen();
}

void VehicleCamera::late_update() {
  SceneObject* t = target.get();
  if (!t) return;
  if (!(followed_ == target)) return snap();
  // Real time, so the camera keeps up in slow motion and settles while the game is frozen.
  const float dt = world().unscaled_delta_time();
  Vec3 h;
  if (flat_heading(*t, h)) heading_ = glm::normalize(glm::mix(heading_, h, blend(turnSmoothing, dt)) + h * 1e-4f);
  const Aim a = aim(heading_);
  // The offset, not the place, is smoothed: the camera rides along with the vehicle.
  offset_ = glm::mix(offset_, a.place - t->position(), blend(smoothing, dt));
  object().set_position(t->position() + offset_);
  object().look_at(a.look);
  widen_for_screen();
}

void VehicleCamera::reflect(TypeBuilder<VehicleCamera>& t) {
  t.field("target", &VehicleCamera::target)
      .field("distance", &VehicleCamera::distance)
      .field("lengthFactor", &VehicleCamera::lengthFactor)
      .field("height", &VehicleCamera::height)
      .field("topFactor", &VehicleCamera::topFactor)
      .field("lookAhead", &VehicleCamera::lookAhead)
      .field("speedPullBack", &VehicleCamera::speedPullBack)
      .field("maxPullBack", &VehicleCamera::maxPullBack)
      .field("speedLookAhead", &VehicleCamera::speedLookAhead)
      .field("maxLookAhead", &VehicleCamera::maxLookAhead)
      .field("minSideFov", &VehicleCamera::minSideFov)
      .field("smoothing", &VehicleCamera::smoothing)
      .field("turnSmoothing", &VehicleCamera::turnSmoothing)
      .field("avoidGround", &VehicleCamera::avoidGround)
      .op("snap", &VehicleCamera::snap);
}

}  // namespace r20
