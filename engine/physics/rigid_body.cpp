/*
 * Passes life-cycle events, mass changes and the kinematic switch to the PhysicsWorld found in
 * on_awake, and applies the other settings directly to the Bullet body. Velocities live in the
 * Bullet body while it is dynamic, and in kept_velocity_ and kept_angular_ while it is kinematic
 * or has no Bullet body; getters and setters use the same test, so both look in the same place.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace r20 {

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::on_awake() {
  physics_ = PhysicsWorld::of(world());
  if (physics_) physics_->add(*this);
}

void RigidBody::on_live_changed(bool live) {
  if (physics_) physics_->body_live_changed(*this, live);
}

void RigidBody::on_remove() {
  if (physics_) physics_->remove(*this);
}

void RigidBody::set_kinematic(bool kinematic) {
  if (physics_) physics_->set_kinematic(*this, kinematic);
  else isKinematic = kinematic;
}

void RigidBody::set_use_gravity(bool on) {
  useGravity = on;
  // Outside the Bullet world or while kinematic only the field changes; add_body configures the
  // body from its fields when it goes in.
  if (!in_world_ || isKinematic) return;
  const int flag = BT_DISABLE_WORLD_GRAVITY;
  // Zero gravity alone would not last: Bullet gives its world's gravity to bodies without this
  // flag when they are added or the world's gravity is set.
  body_->setFlags(on ? body_->getFlags() & ~flag : body_->getFlags() | flag);
  body_->setGravity(on ? physics_->bullet_world()->getGravity() : btVector3(0, 0, 0));
  body_->activate(true);
}

void RigidBody::set_mass(float m) {
  mass = m;
  if (physics_) physics_->rebuild_body(*this);
}

void RigidBody::set_drag(float linear, float angular) {
  drag = linear;
  angularDrag = angular;
  // Bullet scales velocity by (1 - damping)^dt, so a drag of 1 per second needs a damping of 1 -
  // exp(-1), about 0.632.
  if (body_) body_->setDamping(physics_detail::damping_of(drag), physics_detail::damping_of(angularDrag));
}

void RigidBody::set_never_sleep(bool on) {
  neverSleep = on;
  // The forced call is needed because setActivationState cannot leave DISABLE_DEACTIVATION once it
  // is set.
  if (in_world_ && !isKinematic) body_->forceActivationState(on ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

Vec3 RigidBody::velocity() const {
  return isKinematic || !body_ ? kept_velocity_ : from_bt(body_->getLinearVelocity());
}

void RigidBody::set_velocity(const Vec3& v) {
  if (isKinematic || !body_) {
    kept_velocity_ = v;
    return;
  }
  body_->setLinearVelocity(to_bt(v));
  body_->activate(true);  // a sleeping body ignores its velocity otherwise
}

Vec3 RigidBody::angular_velocity() const {
  return isKinematic || !body_ ? kept_angular_ : from_bt(body_->getAngularVelocity());
}

void RigidBody::set_angular_velocity(const Vec3& w) {
  if (isKinematic || !body_) {
    kept_angular_ = w;
    return;
  }
  // With an angular factor of (0, 1, 0), a spin of (2, 3, 4) becomes (0, 3, 0).
  body_->setAngularVelocity(to_bt(w) * body_->getAngularFactor());  // frozen axes stay frozen
  body_->activate(true);
}

void RigidBody::add_force(const Vec3& f) {
  // Unlike a velocity, a force on a kinematic body is dropped, not kept for later.
  if (isKinematic || !body_) return;
  body_->applyCentralForce(to_bt(f));
  body_->activate(true);
}

void RigidBody::add_impulse(const Vec3& j) {
  if (isKinematic || !body_) return;
  body_->applyCentralImpulse(to_bt(j));
  body_->activate(true);
}

bool RigidBody::is_sleeping() const { return in_world_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::wake_up() {
  if (body_) body_->activate(true);
}

Vec3 RigidBody::forward() const { return object().forward(); }
Vec3 RigidBody::up() const { return object().up(); }

void RigidBody::reflect(TypeBuilder<RigidBody>& t) {
  t.field("mass", &RigidBody::mass)
      .field("drag", &RigidBody::drag)
      .field("angularDrag", &RigidBody::angularDrag)
      .field("useGravity", &RigidBody::useGravity)
      .field("isKinematic", &RigidBody::isKinematic)
      .field("centerOfMass", &RigidBody::centerOfMass)
      .field("freezeRotationX", &RigidBody::freezeRotationX)
      .field("freezeRotationY", &RigidBody::freezeRotationY)
      .field("freezeRotationZ", &RigidBody::freezeRotationZ)
      .field("neverSleep", &RigidBody::neverSleep);
}

}  // namespace r20
