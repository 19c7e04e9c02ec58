#include "packages/vehicle/vehicle_rig.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace r20 {

namespace {

// The entry of the segment from..to (as a fraction) into a box of half extents h at pose t.
bool hit_box(const btTransform& t, const btVector3& h, const btVector3& from, const btVector3& to, btScalar& frac,
             btVector3& normal) {
  const btTransform inv = t.inverse();
  const btVector3 p = inv * from;
  const btVector3 d = inv.getBasis() * (to - from);
  btScalar lo = 0, hi = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < btScalar(1e-9)) {
      if (btFabs(p[i]) > h[i]) return false;
      continue;
    }
    btScalar a = (-h[i] - p[i]) / d[i], b = (h[i] - p[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > lo) {
      lo = a;
      axis = i;
    }
    hi = std::min(hi, b);
    if (lo > hi) return false;
  }
  if (axis < 0) return false;  // starts inside: no face to land on
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  frac = lo;
  normal = t.getBasis() * n;
  return true;
}

struct WheelRay final : btBroadphaseRayCallback {
  WheelRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const btCollisionObject* chassis)
      : world_(world), from_(from), to_(to), chassis_(chassis) {
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == chassis_ || !o->hasContactResponse()) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& t = o->getWorldTransform();
    bool exact = true;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      box(o, t, static_cast<const btBoxShape*>(shape));
    } else if (shape->isCompound()) {
      const auto* c = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < c->getNumChildShapes(); ++i) {
        if (c->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE)
          box(o, t * c->getChildTransform(i), static_cast<const btBoxShape*>(c->getChildShape(i)));
        else
          exact = false;
      }
    } else {
      exact = false;
    }
    if (!exact) {  // meshes (exact in Bullet), spheres, capsules
      btCollisionWorld::ClosestRayResultCallback r(from_, to_);
      r.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                      btTransform(btQuaternion::getIdentity(), to_), const_cast<btCollisionObject*>(o),
                                      shape, t, r);
      if (r.hasHit() && r.m_closestHitFraction < frac) keep(o, r.m_closestHitFraction, r.m_hitNormalWorld);
    }
    return true;
  }

  void box(const btCollisionObject* o, const btTransform& t, const btBoxShape* b) {
    btScalar f;
    btVector3 n;
    if (hit_box(t, b->getHalfExtentsWithMargin(), from_, to_, f, n) && f < frac) keep(o, f, n);
  }
  void keep(const btCollisionObject* o, btScalar f, const btVector3& n) {
    frac = f;
    normal = n;
    object = o;
  }

  btCollisionWorld& world_;
  btVector3 from_, to_;
  const btCollisionObject* chassis_;
  btScalar frac = 2;
  btVector3 normal{0, 1, 0};
  const btCollisionObject* object = nullptr;
};

}  // namespace

void WheelRaycaster::gather(const btVector3& centre, btScalar reach) {
  gathered_ = false;
  auto* dbvt = dynamic_cast<btDbvtBroadphase*>(world_.getBroadphase());
  if (!dbvt) return;
  // A little wider than the rays need: a leaf the ray test accepts by a rounding error is in.
  const btVector3 r(reach + btScalar(0.5), reach + btScalar(0.5), reach + btScalar(0.5));
  lo_ = centre - r;
  hi_ = centre + r;
  const btDbvtVolume box = btDbvtVolume::FromMM(lo_, hi_);
  leaves_.clear();
  // The same walk as the broadphase's ray test (last pushed child first), with the box as the test.
  for (const btDbvt& set : dbvt->m_sets) {
    if (!set.m_root) continue;
    stack_.clear();
    stack_.push_back(set.m_root);
    while (!stack_.empty()) {
      const btDbvtNode* node = stack_.back();
      stack_.pop_back();
      if (!Intersect(node->volume, box)) continue;
      if (node->isinternal()) {
        stack_.push_back(node->childs[0]);
        stack_.push_back(node->childs[1]);
      } else {
        leaves_.push_back(node);
      }
    }
  }
  gathered_ = true;
}

namespace {
bool inside(const btVector3& p, const btVector3& lo, const btVector3& hi) {
  for (int i = 0; i < 3; ++i)
    if (p[i] < lo[i] + btScalar(0.25) || p[i] > hi[i] - btScalar(0.25)) return false;
  return true;
}
}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  WheelRay ray(world_, from, to, chassis_);
  if (gathered_ && inside(from, lo_, hi_) && inside(to, lo_, hi_)) {
    // A leaf whose box the ray crosses has every ancestor's box crossed too, so these are the
    // leaves the full walk reaches, in its order.
    btVector3 bounds[2];
    for (const btDbvtNode* leaf : leaves_) {
      bounds[0] = leaf->volume.Mins();
      bounds[1] = leaf->volume.Maxs();
      btScalar tmin = 1;
      if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0, ray.m_lambda_max))
        ray.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
  } else {
    world_.getBroadphase()->rayTest(from, to, ray);
  }
  if (!ray.object) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, ray.frac);
  result.m_hitNormalInWorld = ray.normal.normalized();
  result.m_distFraction = ray.frac;
  return const_cast<btCollisionObject*>(ray.object);
}

VehicleRig::VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, std::vector<RigWheel> wheels,
                       const std::vector<btVector3>& hardpoints, const RigTune& tune)
    : chassis_(chassis), raycaster_(world, &chassis), wheels_(std::move(wheels)), rest_(tune.rest) {
  tuning_.m_suspensionStiffness = tune.stiffness;
  tuning_.m_suspensionCompression = tune.compression;
  tuning_.m_suspensionDamping = tune.relaxation;
  tuning_.m_frictionSlip = tune.grip;
  tuning_.m_maxSuspensionTravelCm = tune.rest * 90.0f;  // never quite bottoms out
  tuning_.m_maxSuspensionForce = tune.max_suspension_force;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, &chassis_, &raycaster_);
  vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward, as our objects
  // Axle -x: Bullet's wheel frame then matches the chassis frame at rest, and forward rolling
  // turns the wheel about +x (top moving forward).
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  float front_z = -1e9f, rear_z = 1e9f;
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    btWheelInfo& w = vehicle_->addWheel(hardpoints[i], down, axle, tune.rest, tune.radius, tuning_,
                                        wheels_[i].front);
    w.m_rollInfluence = tune.roll_influence;
    front_z = std::max(front_z, hardpoints[i].z());
    rear_z = std::min(rear_z, hardpoints[i].z());
  }
  wheelbase_ = wheels_.empty() ? 0.0f : front_z - rear_z;
  vehicle_->resetSuspension();
}

void VehicleRig::update(btScalar dt) {
  // Every wheel's ray starts at its hardpoint and runs the rest length and the radius.
  btScalar reach = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    reach = std::max(reach, w.m_chassisConnectionPointCS.length() + w.getSuspensionRestLength() + w.m_wheelsRadius);
  }
  raycaster_.gather(vehicle_->getChassisWorldTransform().getOrigin(), reach);
  vehicle_->updateVehicle(dt);
  raycaster_.release();
}

int VehicleRig::on_ground() const {
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i)
    if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
  return n;
}

}  // namespace r20
