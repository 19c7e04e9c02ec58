#pragma once
// The Bullet side of a Vehicle (private to the vehicle packages): one btRaycastVehicle on the
// chassis body, its wheels, and the wheel visuals' resting poses. The vehicle steps it itself in
// its per-physics-step reaction, just before the world's Bullet step, so the wheel forces of a
// step are integrated by that step; it is never registered as a Bullet action, so the physics
// world may take the chassis out and put it back (activation, kinematic switch) freely.
#include <memory>
#include <vector>

#include "engine/core/object_ref.h"
#include "engine/physics/bullet.h"

namespace r20 {

struct RigWheel {
  ObjectRef visual;   // the wheel object
  Vec3 rest_local;    // its local position at rest (in its parent's axes)
  Quat rest_rotation; // its local rotation at rest
  bool front = false;
  bool drive = false;
};

// Wheel rays: they pass through triggers and the vehicle's own chassis and land on every solid
// collider. Bullet's ray tests against convex shapes are iterative and miss the face of a large
// box (a ground slab of a few hundred metres) by centimetres to decimetres, which makes the
// suspension buck; boxes are therefore hit exactly here (slab test), other shapes by Bullet.
//
// The wheels of one step cast their rays close together, so the broadphase trees are walked
// once for the box around them all (gather), and each wheel's ray then tests only the leaves
// found, in the order the broadphase's own ray walk would reach them: the same colliders are
// tested in the same order, so every hit is the one a full walk gives. A ray outside that box,
// or one cast while nothing is gathered, walks the broadphase as before.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
  // Finds the broadphase leaves within `reach` of `centre`, for the rays cast until release().
  // The broadphase must not change in between.
  void gather(const btVector3& centre, btScalar reach);
  void release() { gathered_ = false; }

 private:
  btCollisionWorld& world_;
  const btCollisionObject* chassis_;
  bool gathered_ = false;
  btVector3 lo_, hi_;                        // what the gathered leaves cover
  std::vector<const btDbvtNode*> leaves_;   // in ray-walk order: the dynamic set, then the fixed
  std::vector<const btDbvtNode*> stack_;
};

struct RigTune {
  float radius, rest, stiffness, compression, relaxation, grip, roll_influence;
  float max_suspension_force;  // N per wheel
};

class VehicleRig {
 public:
  // `hardpoints` are in the chassis body's frame (centre of mass), one per wheel.
  VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, std::vector<RigWheel> wheels,
             const std::vector<btVector3>& hardpoints, const RigTune& tune);

  btRaycastVehicle& bt() { return *vehicle_; }
  // Bullet's vehicle step (wheel rays, suspension, friction), with the rays' leaves gathered once.
  void update(btScalar dt);
  const btRaycastVehicle& bt() const { return *vehicle_; }
  btRigidBody& chassis() const { return chassis_; }
  const std::vector<RigWheel>& wheels() const { return wheels_; }
  int on_ground() const;
  float wheelbase() const { return wheelbase_; }
  float rest_length() const { return rest_; }

 private:
  btRigidBody& chassis_;
  btRaycastVehicle::btVehicleTuning tuning_;
  WheelRaycaster raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  std::vector<RigWheel> wheels_;
  float wheelbase_ = 0.0f;
  float rest_ = 0.0f;
};

}  // namespace r20
