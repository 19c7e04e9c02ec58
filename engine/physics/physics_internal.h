#pragma once
// Private to the physics module: how our Bullet objects are tagged and filtered, and the small
// helpers its files share.
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet.h"

namespace r20::physics_detail {

// btCollisionObject::getUserIndex() says what getUserPointer() points at.
enum Kind : int {
  kKindBody = 1,     // a RigidBody; its colliders are the children of its compound shape
  kKindStatic = 2,   // a solid Collider without a body (a static btRigidBody)
  kKindTrigger = 3,  // a trigger Collider (a btCollisionObject without contact response)
};

// Broadphase groups and masks: pairs that can never report or collide are never made.
// Static colliders and kinematic bodies ignore each other; static triggers see only bodies and
// triggers that move with a body.
enum Group : int {
  kGroupDynamic = 1,
  kGroupStatic = 2,
  kGroupKinematic = 4,
  kGroupTriggerStatic = 8,
  kGroupTriggerBody = 16,
};
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTriggerStatic | kGroupTriggerBody;
constexpr int kMaskStatic = kGroupDynamic | kGroupTriggerBody;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTriggerStatic | kGroupTriggerBody;
constexpr int kMaskTriggerStatic = kGroupDynamic | kGroupKinematic | kGroupTriggerBody;
constexpr int kMaskTriggerBody = kMaskDynamic;

inline btTransform pose(const Vec3& p, const Quat& q) { return btTransform(to_bt(q), to_bt(p)); }

// The object's world scale (lengths of its world matrix's axes).
inline Vec3 world_scale(const SceneObject& o) {
  const Mat4 m = o.world_matrix();
  return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

inline bool same_scale(const Vec3& a, const Vec3& b) {
  const Vec3 d = glm::abs(a - b);
  return d.x <= 1e-5f * (1.0f + std::fabs(b.x)) && d.y <= 1e-5f * (1.0f + std::fabs(b.y)) &&
         d.z <= 1e-5f * (1.0f + std::fabs(b.z));
}

// Per-second drag to Bullet's damping, which scales velocity by (1 - d)^dt each step.
inline float damping_of(float per_second) { return per_second > 0.0f ? 1.0f - std::exp(-per_second) : 0.0f; }

// The closest solid hit along a ray: triggers and one ignored object are passed through.
struct SolidRayCallback final : btCollisionWorld::RayResultCallback {
  explicit SolidRayCallback(const btCollisionObject* ignore) : ignore_(ignore) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != ignore_ && o->hasContactResponse() && RayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normal_in_world ? r.m_hitNormalLocal
                             : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a compound shape Bullet puts the child's index here.
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
  btVector3 normal{0, 0, 0};
  int child = -1;

 private:
  const btCollisionObject* ignore_;
};

}  // namespace r20::physics_detail
