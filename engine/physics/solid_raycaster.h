#pragma once
// Wheel rays for btRaycastVehicle. Bullet's default raycaster lands only on btRigidBody objects
// and stops at the nearest object of any kind, so a trigger above the road hides the road; this
// one passes through triggers and the vehicle's own chassis and lands on every solid collider.
#include "engine/physics/bullet.h"

namespace r20 {

class SolidRaycaster final : public btVehicleRaycaster {
 public:
  SolidRaycaster(btCollisionWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  btCollisionWorld& world_;
  const btCollisionObject* chassis_;
};

}  // namespace r20
