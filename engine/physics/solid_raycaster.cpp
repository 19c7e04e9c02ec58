/*
 * Casts a ray through the Bullet world and fills the vehicle's result from the closest hit; a miss
 * leaves it untouched.
 */
#include "engine/physics/solid_raycaster.h"

#include "engine/physics/physics_internal.h"

namespace r20 {

void* SolidRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  physics_detail::SolidRayCallback cb(chassis_);
  world_.rayTest(from, to, cb);
  if (!cb.hasHit()) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, cb.m_closestHitFraction);
  result.m_hitNormalInWorld = cb.normal.normalized();
  // A fraction, not metres: 0.25 on a 2 m ray is 0.5 m.
  result.m_distFraction = cb.m_closestHitFraction;
  return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

}  // namespace r20
