// The physics world: Bullet set-up, where bodies and colliders sit in the Bullet world, the
// transform exchange around each step, and rays. Trigger and contact reports: contacts.cpp.
#include "engine/physics/physics_world.h"

#include <chrono>

#include <algorithm>

#include "engine/physics/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

using namespace physics_detail;

namespace {

// Bullet builds no contact manifolds for triggers: their overlaps are tested after the step.
void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

btTransform body_frame(const RigidBody& rb) {
  const SceneObject& o = rb.object();
  const Quat q = o.rotation();
  return pose(o.position() + q * rb.centerOfMass, q);
}

btTransform collider_frame(const Collider& c, const Vec3& scale) {
  const SceneObject& o = c.object();
  const Quat q = o.rotation();
  return pose(o.position() + q * (c.center * scale), q);
}

template <class T>
void erase_one(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  dispatcher_->setNearCallback(&near_callback);
  // Against a triangle GJK finds one contact point per step, so a box landing on a mesh meets it
  // at one corner first and tips over; perturbed GJK finds the whole face (and allocates nothing,
  // unlike Bullet's polyhedral clipping).
  epa_ = std::make_unique<btGjkEpaPenetrationDepthSolver>();
  auto several = std::make_unique<btConvexConvexAlgorithm::CreateFunc>(epa_.get());
  several->m_numPerturbationIterations = 3;
  several->m_minimumPointsPerturbationThreshold = 3;
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, several.get());
  dispatcher_->registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, several.get());
  several_points_ = std::move(several);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_bt_ = std::make_unique<BulletWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                              config_.get());
  world_bt_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Static colliders sleep; the ones moved from code get their bounds updated when they move.
  world_bt_->setForceUpdateAllAabbs(false);
  bodies_.reserve(256);
  colliders_.reserve(1024);
  for (auto* v : {&triggers_now_, &triggers_prev_}) v->reserve(64);
  for (auto* v : {&touches_now_, &touches_prev_}) v->reserve(256);
  events_.reserve(64);
  moved_.reserve(64);
}

// Components may outlive this world (it can be replaced or destroyed first): they are left
// detached, without Bullet objects, and do nothing from then on.
PhysicsWorld::~PhysicsWorld() {
  for (RigidBody* rb : bodies_)
    if (rb->in_world_) remove_body(*rb);
  for (Collider* c : colliders_) {
    unplace(*c);
    c->object_.reset();
    c->shape_.reset();
    c->physics_ = nullptr;
  }
  for (RigidBody* rb : bodies_) {
    rb->solids_.clear();
    rb->triggers_.clear();
    rb->body_.reset();
    rb->compound_.reset();
    rb->empty_.reset();
    rb->motion_.reset();
    rb->physics_ = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::of(const World& world) { return dynamic_cast<PhysicsWorld*>(world.physics()); }

void PhysicsWorld::set_gravity(const Vec3& g) {
  world_bt_->setGravity(to_bt(g));
  for (RigidBody* rb : bodies_)
    if (rb->in_world_ && !rb->isKinematic && rb->useGravity) {
      rb->body_->setGravity(to_bt(g));
      rb->body_->activate(true);
    }
}

Vec3 PhysicsWorld::gravity() const { return from_bt(world_bt_->getGravity()); }

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::add(RigidBody& rb) {
  rb.id_ = next_id_++;
  rb.index_ = bodies_.size();
  bodies_.push_back(&rb);
  rb.motion_ = std::make_unique<btDefaultMotionState>();
  rb.empty_ = std::make_unique<btEmptyShape>();
  rb.compound_ = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass, rb.motion_.get(), rb.empty_.get(), btVector3(1, 1, 1));
  rb.body_ = std::make_unique<btRigidBody>(info);
  rb.body_->setUserPointer(&rb);
  rb.body_->setUserIndex(kKindBody);
}

void PhysicsWorld::remove(RigidBody& rb) {
  if (rb.in_world_) remove_body(rb);
  // Its colliders wait, detached: their own removal (or a new body) follows.
  for (Collider* c : rb.solids_) {
    c->placed_ = Collider::Placed::None;
    c->body_ = nullptr;
  }
  for (Collider* c : rb.triggers_) {
    world_bt_->removeCollisionObject(c->object_.get());
    --trigger_objects_;
    c->placed_ = Collider::Placed::None;
    c->body_ = nullptr;
  }
  rb.solids_.clear();
  rb.triggers_.clear();
  bodies_[rb.index_] = bodies_.back();
  bodies_[rb.index_]->index_ = rb.index_;
  bodies_.pop_back();
  rb.body_.reset();
  rb.compound_.reset();
  rb.empty_.reset();
  rb.motion_.reset();
  rb.physics_ = nullptr;
}

void PhysicsWorld::add(Collider& c) {
  c.id_ = next_id_++;
  c.index_ = colliders_.size();
  colliders_.push_back(&c);
}

void PhysicsWorld::remove(Collider& c) {
  unplace(c);
  forget(c);
  colliders_[c.index_] = colliders_.back();
  colliders_[c.index_]->index_ = c.index_;
  colliders_.pop_back();
  c.object_.reset();
  c.shape_.reset();
  c.physics_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Placement

void PhysicsWorld::body_live_changed(RigidBody& rb, bool live) {
  if (live) {
    // A body (re)entering the world starts at rest, like a new one.
    rb.body_->setLinearVelocity(btVector3(0, 0, 0));
    rb.body_->setAngularVelocity(btVector3(0, 0, 0));
    rb.body_->clearForces();
    rb.kept_velocity_ = rb.kept_angular_ = Vec3(0.0f);
    collect_colliders(rb, rb.object());
    add_body(rb);
    return;
  }
  if (rb.in_world_) remove_body(rb);
  // Colliders of a body switched off on an active object fall back to static (or an ancestor's
  // body); when the object itself went inactive they go out with it.
  const bool replace = rb.object().active_in_hierarchy();
  detached_.clear();
  for (Collider* c : rb.solids_) detached_.push_back(c);
  for (Collider* c : rb.triggers_) detached_.push_back(c);
  for (Collider* c : detached_) unplace(*c);
  if (replace)
    for (Collider* c : detached_) place(*c);
  detached_.clear();
}

// Brings in the live colliders of the subtree that belong to `rb` (they waited for it or were
// static until now).
void PhysicsWorld::collect_colliders(RigidBody& rb, SceneObject& o) {
  for (std::size_t i = 0; i < o.components().size(); ++i)
    if (auto* c = dynamic_cast<Collider*>(o.components()[i].get()))
      if (c->physics_ == this && c->live() && c->attached_body() == &rb) place(*c);
  for (std::size_t i = 0; i < o.children().size(); ++i) collect_colliders(rb, *o.children()[i]);
}

void PhysicsWorld::place(Collider& c) {
  unplace(c);
  if (!c.live()) return;
  const Vec3 scale = world_scale(c.object());
  if (!c.shape_ || !same_scale(scale, c.built_scale_)) {
    c.shape_.reset();
    c.shape_ = c.make_shape(scale);
    c.built_scale_ = scale;
    if (c.shape_) c.shape_->setUserPointer(&c);
    else world_.log().warn(std::string(c.type_name()) + " on " + c.object().name() + ": no shape to collide with");
  }
  if (!c.shape_) return;
  RigidBody* rb = c.attached_body();
  if (rb && (rb->physics_ != this || !rb->live())) return;  // the body brings it in when it goes live
  c.synced_version_ = c.object().transform_version();
  c.body_ = rb;
  if (rb && !c.isTrigger) {
    auto at = std::lower_bound(rb->solids_.begin(), rb->solids_.end(), &c,
                               [](const Collider* x, const Collider* y) { return x->id_ < y->id_; });
    rb->solids_.insert(at, &c);
    c.placed_ = Collider::Placed::BodyChild;
    if (rb->in_world_) rebuild_body(*rb);
    return;
  }
  const int kind = c.isTrigger ? kKindTrigger : kKindStatic;
  if (!c.object_ || c.object_->getUserIndex() != kind) {
    if (c.isTrigger) {
      c.object_ = std::make_unique<btCollisionObject>();
      c.object_->setCollisionFlags(c.object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
      c.object_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, c.shape_.get()));
    }
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kind);
  }
  c.object_->setCollisionShape(c.shape_.get());
  c.object_->setWorldTransform(collider_frame(c, scale));
  c.placed_ = Collider::Placed::Own;
  if (c.isTrigger) {
    world_bt_->addCollisionObject(c.object_.get(), rb ? kGroupTriggerBody : kGroupTriggerStatic,
                                  rb ? kMaskTriggerBody : kMaskTriggerStatic);
    c.object_->forceActivationState(DISABLE_DEACTIVATION);  // keeps its bounds fresh and its tests awake
    ++trigger_objects_;
    if (rb) rb->triggers_.push_back(&c);
  } else {
    world_bt_->addRigidBody(static_cast<btRigidBody*>(c.object_.get()), kGroupStatic, kMaskStatic);
  }
}

void PhysicsWorld::unplace(Collider& c) {
  if (c.placed_ == Collider::Placed::BodyChild) {
    RigidBody& rb = *c.body_;
    erase_one(rb.solids_, &c);
    if (rb.in_world_) {
      rebuild_body(rb);
    } else {
      rb.compound_->removeChildShape(c.shape_.get());
      rb.body_->setCollisionShape(rb.empty_.get());  // never left pointing at a shape about to go
      rb.direct_ = false;
    }
  } else if (c.placed_ == Collider::Placed::Own) {
    if (c.object_->getUserIndex() == kKindTrigger) {
      world_bt_->removeCollisionObject(c.object_.get());
      --trigger_objects_;
      if (c.body_) erase_one(c.body_->triggers_, &c);
    } else {
      world_bt_->removeRigidBody(static_cast<btRigidBody*>(c.object_.get()));
    }
  }
  c.placed_ = Collider::Placed::None;
  c.body_ = nullptr;
  c.child_index_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::add_body(RigidBody& rb) {
  btRigidBody& b = *rb.body_;
  const btTransform t = body_frame(rb);
  b.setWorldTransform(t);
  b.setInterpolationWorldTransform(t);
  rb.motion_->setWorldTransform(t);
  rb.synced_version_ = rb.object().transform_version();

  btCompoundShape& compound = *rb.compound_;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  const btTransform to_body = t.inverse();
  for (std::size_t i = 0; i < rb.solids_.size(); ++i) {
    Collider& c = *rb.solids_[i];
    compound.addChildShape(to_body * collider_frame(c, c.built_scale_), c.shape_.get());
    c.child_index_ = static_cast<int>(i);
    c.synced_version_ = c.object().transform_version();
  }
  // One collider centred on the body's own object needs no compound (cheaper pairs and contacts).
  const Collider* only = rb.solids_.size() == 1 ? rb.solids_[0] : nullptr;
  rb.direct_ = only && &only->object() == &rb.object() && only->center == Vec3(0.0f) && rb.centerOfMass == Vec3(0.0f);
  btCollisionShape* shape = rb.direct_ ? only->shape_.get()
                            : rb.solids_.empty() ? static_cast<btCollisionShape*>(rb.empty_.get())
                                                 : &compound;
  b.setCollisionShape(shape);

  if (rb.isKinematic) {
    // Bullet's recipe: a kinematic body has no mass, or dynamic bodies fall through it.
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    const float m = std::max(rb.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!rb.solids_.empty()) shape->calculateLocalInertia(m, inertia);
    if (inertia.x() <= 0.0f || inertia.y() <= 0.0f || inertia.z() <= 0.0f) inertia = btVector3(m, m, m) / 6.0f;
    b.setMassProps(m, inertia);
  }
  b.updateInertiaTensor();
  b.setDamping(damping_of(rb.drag), damping_of(rb.angularDrag));
  b.setAngularFactor(btVector3(rb.freezeRotationX ? 0.0f : 1.0f, rb.freezeRotationY ? 0.0f : 1.0f,
                               rb.freezeRotationZ ? 0.0f : 1.0f));
  const int gravity_flag = BT_DISABLE_WORLD_GRAVITY;
  b.setFlags(rb.useGravity ? b.getFlags() & ~gravity_flag : b.getFlags() | gravity_flag);

  // A body gets its filter group when added, so every change of kind goes through remove/add.
  world_bt_->addRigidBody(&b, rb.isKinematic ? kGroupKinematic : kGroupDynamic,
                          rb.isKinematic ? kMaskKinematic : kMaskDynamic);
  b.setGravity(rb.useGravity && !rb.isKinematic ? world_bt_->getGravity() : btVector3(0, 0, 0));
  // DISABLE_DEACTIVATION ignores setActivationState: force the state either way.
  b.forceActivationState(rb.isKinematic || rb.neverSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  b.setDeactivationTime(0.0f);
  rb.in_world_ = true;
}

void PhysicsWorld::remove_body(RigidBody& rb) {
  world_bt_->removeRigidBody(rb.body_.get());
  rb.in_world_ = false;
}

void PhysicsWorld::rebuild_body(RigidBody& rb) {
  if (!rb.in_world_) return;
  btRigidBody& b = *rb.body_;
  const btVector3 v = b.getLinearVelocity();
  const btVector3 w = b.getAngularVelocity();
  remove_body(rb);
  add_body(rb);
  if (!rb.isKinematic) {
    b.setLinearVelocity(v);
    b.setAngularVelocity(w);
  }
}

void PhysicsWorld::set_kinematic(RigidBody& rb, bool kinematic) {
  if (rb.isKinematic == kinematic) return;
  if (!rb.in_world_) {
    rb.isKinematic = kinematic;
    return;
  }
  btRigidBody& b = *rb.body_;
  if (kinematic) {
    rb.kept_velocity_ = from_bt(b.getLinearVelocity());
    rb.kept_angular_ = from_bt(b.getAngularVelocity());
  }
  remove_body(rb);
  rb.isKinematic = kinematic;
  add_body(rb);
  b.setLinearVelocity(kinematic ? btVector3(0, 0, 0) : to_bt(rb.kept_velocity_));
  b.setAngularVelocity(kinematic ? btVector3(0, 0, 0) : to_bt(rb.kept_angular_) * b.getAngularFactor());
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::step(float dt) {
  if (dt <= 0.0f) return;
  ++steps_;
  push_transforms();
  world_bt_->stepSimulation(dt, 0);  // no substeps: exactly one Bullet step of dt
  pull_transforms();
  find_triggers();
  find_touches();
  make_events();
  dispatch();
}

// Transforms set from code since the last step go to Bullet.
void PhysicsWorld::push_transforms() {
  for (RigidBody* rb : bodies_) {
    if (!rb->in_world_) continue;
    const SceneObject& o = rb->object();
    if (o.transform_version() == rb->synced_version_) continue;
    rb->synced_version_ = o.transform_version();
    const btTransform t = body_frame(*rb);
    btRigidBody& b = *rb->body_;
    rb->motion_->setWorldTransform(t);  // a kinematic body moves there during the step
    if (rb->isKinematic) continue;
    b.setWorldTransform(t);  // a teleport; the velocity stays
    b.setInterpolationWorldTransform(t);
    b.activate(true);
  }
  for (Collider* c : colliders_)
    if (c->placed_ != Collider::Placed::None && c->object().transform_version() != c->synced_version_)
      moved_.push_back(c);
  for (Collider* c : moved_) collider_moved(*c);
  moved_.clear();
}

void PhysicsWorld::collider_moved(Collider& c) {
  const Vec3 scale = world_scale(c.object());
  if (!same_scale(scale, c.built_scale_) || c.attached_body() != c.body_) {
    place(c);  // new size, or a new parent with another body
    return;
  }
  c.synced_version_ = c.object().transform_version();
  if (c.placed_ == Collider::Placed::BodyChild) {
    RigidBody& rb = *c.body_;
    if (rb.direct_) return;  // on the body's own object, centred: it moves with the body
    rb.compound_->updateChildTransform(c.child_index_, body_frame(rb).inverse() * collider_frame(c, scale));
    rb.body_->activate(true);
  } else {
    c.object_->setWorldTransform(collider_frame(c, scale));
    world_bt_->updateSingleAabb(c.object_.get());
  }
}

// Dynamic bodies' new poses go back to their objects; the triggers they carry follow.
void PhysicsWorld::pull_transforms() {
  for (RigidBody* rb : bodies_) {
    if (!rb->in_world_ || rb->isKinematic || !rb->body_->isActive()) continue;
    const btTransform& t = rb->body_->getWorldTransform();
    const Quat q = from_bt(t.getRotation());
    SceneObject& o = rb->object();
    o.set_pose(from_bt(t.getOrigin()) - q * rb->centerOfMass, q);
    rb->synced_version_ = o.transform_version();
    for (Collider* c : rb->solids_) c->synced_version_ = c->object().transform_version();
    for (Collider* c : rb->triggers_) {
      c->object_->setWorldTransform(collider_frame(*c, c->built_scale_));
      world_bt_->updateSingleAabb(c->object_.get());
      c->synced_version_ = c->object().transform_version();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Rays

bool PhysicsWorld::raycast(const Vec3& from, const Vec3& dir, float max_distance, RaycastHit& hit,
                           const RigidBody* ignore) const {
  const float len = glm::length(dir);
  if (len <= 0.0f || max_distance <= 0.0f) return false;
  const Vec3 to = from + dir * (max_distance / len);
  SolidRayCallback cb(ignore ? ignore->bullet_body() : nullptr);
  // Ray queries (cameras, the autopilot) are Bullet's work too: counted as physics time.
  const auto t0 = std::chrono::steady_clock::now();
  world_bt_->rayTest(to_bt(from), to_bt(to), cb);
  world_.add_physics_seconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  if (!cb.hasHit()) return false;
  const btCollisionObject* o = cb.m_collisionObject;
  hit.point = from + (to - from) * cb.m_closestHitFraction;
  hit.normal = glm::normalize(from_bt(cb.normal));
  hit.distance = max_distance * cb.m_closestHitFraction;
  hit.collider = nullptr;
  hit.rigidbody = nullptr;
  if (o->getUserIndex() == kKindBody) {
    auto* rb = static_cast<RigidBody*>(o->getUserPointer());
    hit.rigidbody = rb;
    if (!rb->solids_.empty()) {
      const int n = static_cast<int>(rb->solids_.size());
      hit.collider = rb->solids_[cb.child >= 0 && cb.child < n ? cb.child : 0];
    }
  } else if (o->getUserIndex() == kKindStatic) {
    hit.collider = static_cast<Collider*>(o->getUserPointer());
  }
  return true;
}

void install_physics(World& world) { world.set_physics(std::make_unique<PhysicsWorld>(world)); }

}  // namespace r20
