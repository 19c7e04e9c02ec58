#pragma once
// A rigid body: the object it sits on moves with the simulation (dynamic) or drives the
// simulation (kinematic). Its colliders are the enabled colliders on its object and on the
// children below it (down to the next rigid body); they form one compound shape (or, for a single
// centred collider on the body's own object, that collider's shape alone).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btRigidBody;
class btCompoundShape;
class btEmptyShape;
struct btDefaultMotionState;

namespace r20 {

class Collider;
class PhysicsWorld;

class RigidBody final : public Component {
  R20_COMPONENT(RigidBody)
 public:
  RigidBody();
  ~RigidBody() override;

  // Fields as the scene files name them. Change them at run time through the setters.
  float mass = 1.0f;
  float drag = 0.0f;          // per second: velocity shrinks by exp(-drag * dt) each step
  float angularDrag = 0.05f;  // the same for the spin
  bool useGravity = true;
  bool isKinematic = false;
  Vec3 centerOfMass{0.0f};    // in the object's own axes, metres (not scaled)
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  bool neverSleep = false;    // vehicles: Bullet must keep simulating the chassis

  // Kinematic: the body follows its object's transform and pushes dynamic bodies; it keeps the
  // velocity it had, which it resumes with when it turns dynamic again.
  bool is_kinematic() const { return isKinematic; }
  void set_kinematic(bool kinematic);
  bool use_gravity() const { return useGravity; }
  void set_use_gravity(bool on);
  void set_mass(float m);
  void set_drag(float linear, float angular);
  void set_never_sleep(bool on);

  // World-space velocities. Setting one replaces it and wakes the body; while kinematic it sets
  // the velocity kept for the return to dynamic.
  Vec3 velocity() const;
  void set_velocity(const Vec3& v);
  Vec3 angular_velocity() const;  // radians per second
  void set_angular_velocity(const Vec3& w);
  void add_force(const Vec3& f);    // newtons, for the next step
  void add_impulse(const Vec3& j);  // newton-seconds, now

  // Asleep: at rest and no longer simulated (Bullet's island sleeping).
  bool is_sleeping() const;
  void wake_up();

  // The body's own axes: those of its object.
  Vec3 forward() const;
  Vec3 up() const;

  // Bullet access for packages (vehicles): include engine/physics/bullet.h to use it. The pointer
  // stays the same for the component's life; the physics world may take it out of and back into
  // the Bullet world (activation, kinematic switch, collider changes).
  btRigidBody* bullet_body() const { return body_.get(); }
  bool in_bullet_world() const { return in_world_; }
  PhysicsWorld* physics() const { return physics_; }

 protected:
  void on_awake() override;
  void on_live_changed(bool live) override;
  void on_remove() override;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* physics_ = nullptr;
  std::uint32_t id_ = 0;
  std::size_t index_ = 0;  // in the physics world's list
  std::unique_ptr<btDefaultMotionState> motion_;
  std::unique_ptr<btEmptyShape> empty_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btRigidBody> body_;
  std::vector<Collider*> solids_;    // compound children, in id order
  std::vector<Collider*> triggers_;  // trigger colliders that move with this body
  Vec3 kept_velocity_{0.0f}, kept_angular_{0.0f};
  std::uint32_t synced_version_ = 0;
  bool in_world_ = false;
  bool direct_ = false;  // its only collider's shape is the body's shape (no compound)
};

}  // namespace r20
