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
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  btCollisionWorld& world_;
  const btCollisionObject* chassis_;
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
