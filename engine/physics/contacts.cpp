// Trigger overlaps and solid contacts, found after each Bullet step and compared with the step
// before; the differences become enter and exit reactions, called only once Bullet is done.
//
// Triggers: candidates are the broadphase pairs that hold a trigger object, with bounds brought
// up to date after the step; each candidate pair of colliders (compound children one by one)
// gets an exact distance test on the current poses. Overlapping means distance <= 0; a pair
// already overlapping stays so up to kTriggerRelease, which keeps touching faces from flickering.
// Contacts: Bullet's own manifolds from the step; a pair of objects starts touching when a point
// comes within kContactTouch and stays touching while the manifold keeps any point.
#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

using namespace physics_detail;

namespace {

// Keeps the closest distance that a collision algorithm reports between two shapes.
class ClosestDistance final : public btManifoldResult {
 public:
  ClosestDistance(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
  void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
    if (depth < closest) closest = depth;
  }
  btScalar closest = BT_LARGE_FLOAT;
};

std::uint64_t pair_key(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

template <class P>
bool has_key(const std::vector<P>& v, std::uint64_t key) {
  auto it = std::lower_bound(v.begin(), v.end(), key, [](const P& p, std::uint64_t k) { return p.key < k; });
  return it != v.end() && it->key == key;
}

template <class P>
void drop_key(std::vector<P>& v, std::uint64_t key) {
  auto it = std::lower_bound(v.begin(), v.end(), key, [](const P& p, std::uint64_t k) { return p.key < k; });
  if (it != v.end() && it->key == key) v.erase(it);
}

template <class P>
void sort_by_key(std::vector<P>& v) {
  std::sort(v.begin(), v.end(), [](const P& x, const P& y) { return x.key < y.key; });
  v.erase(std::unique(v.begin(), v.end(), [](const P& x, const P& y) { return x.key == y.key; }), v.end());
}

// Calls f(behaviour) for the live, started behaviours that hear about collider `c`: those on its
// object and, when its body sits on an ancestor, those on the body's object.
template <class F>
void for_receivers(const Collider& c, F&& f) {
  auto on = [&](SceneObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(o.components()[i].get()); b && b->live() && b->started()) f(*b);
  };
  SceneObject& own = c.object();
  on(own);
  if (RigidBody* rb = c.attached_body(); rb && &rb->object() != &own) on(rb->object());
}

bool has_unstarted(const SceneObject& o) {
  for (const auto& comp : o.components())
    if (auto* b = dynamic_cast<const Behaviour*>(comp.get()); b && b->live() && !b->started()) return true;
  return false;
}

}  // namespace

// Distance between two colliders' shapes (negative when they overlap). Convex pairs go straight
// to GJK and EPA, which need no memory and no contact clipping; others (triangle meshes) take
// Bullet's collision algorithm for the pair, as contactPairTest would.
float PhysicsWorld::closest_distance(const Collider& ca, const btTransform& ta, const btCollisionObject* oa,
                                     const Collider& cb, const btTransform& tb, const btCollisionObject* ob) const {
  const btCollisionShape* sa = ca.shape_.get();
  const btCollisionShape* sb = cb.shape_.get();
  if (sa->isConvex() && sb->isConvex()) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(sa), static_cast<const btConvexShape*>(sb), &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.m_hasResult ? result.m_distance : BT_LARGE_FLOAT;
  }
  btCollisionObjectWrapper wa(nullptr, sa, oa, ta, -1, -1);
  btCollisionObjectWrapper wb(nullptr, sb, ob, tb, -1, -1);
  btCollisionAlgorithm* algo = dispatcher_->findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
  if (!algo) return BT_LARGE_FLOAT;
  ClosestDistance result(&wa, &wb);
  result.m_closestPointDistanceThreshold = kTriggerRelease;
  algo->processCollision(&wa, &wb, world_bt_->getDispatchInfo(), &result);
  algo->~btCollisionAlgorithm();
  dispatcher_->freeCollisionAlgorithm(algo);
  return result.closest;
}

// One side of a broadphase pair: a body's compound children, or a single collider.
struct PhysicsWorld::Side {
  const btCollisionObject* object = nullptr;
  RigidBody* body = nullptr;      // what it moves with, if anything
  RigidBody* compound = nullptr;  // set when the side is a body (its solid colliders)
  Collider* single = nullptr;
};

void PhysicsWorld::find_triggers() {
  triggers_now_.clear();
  if (trigger_objects_ == 0) return;
  // Bullet found its pairs before moving the bodies; bring bounds and pairs up to date. Every
  // active object gets its bounds again, not only the moved ones: the broadphase files objects
  // whose bounds were not touched since its last pass as fixed, and moving them back and forth
  // between its two trees would allocate every step.
  world_bt_->updateAabbs();
  world_bt_->computeOverlappingPairs();

  auto side_of = [](const btCollisionObject* o, Side& s) {
    s.object = o;
    switch (o->getUserIndex()) {
      case kKindBody:
        s.body = s.compound = static_cast<RigidBody*>(o->getUserPointer());
        return true;
      case kKindStatic:
      case kKindTrigger:
        s.single = static_cast<Collider*>(o->getUserPointer());
        s.body = s.single->body_;
        return true;
      default:
        return false;  // an object a package added itself
    }
  };
  const btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
    if (oa->getUserIndex() != kKindTrigger && ob->getUserIndex() != kKindTrigger) continue;
    Side a, b;
    if (!side_of(oa, a) || !side_of(ob, b)) continue;
    if (!a.body && !b.body) continue;       // nothing moves: static pairs never report
    if (a.body && a.body == b.body) continue;  // parts of one body
    test_pair(a, b);
  }
}

void PhysicsWorld::test_pair(const Side& a, const Side& b) {
  auto each = [](const Side& s, auto&& f) {
    if (!s.compound) {
      f(*s.single, s.object->getWorldTransform());
      return;
    }
    const btTransform& t = s.compound->body_->getWorldTransform();
    if (s.compound->direct_) {
      f(*s.compound->solids_[0], t);
      return;
    }
    const btCompoundShape& shape = *s.compound->compound_;
    for (std::size_t i = 0; i < s.compound->solids_.size(); ++i)
      f(*s.compound->solids_[i], t * shape.getChildTransform(static_cast<int>(i)));
  };
  each(a, [&](Collider& ca, const btTransform& ta) {
    each(b, [&](Collider& cb, const btTransform& tb) {
      if (!ca.isTrigger && !cb.isTrigger) return;
      const float d = closest_distance(ca, ta, a.object, cb, tb, b.object);
      const std::uint64_t key = pair_key(ca.id_, cb.id_);
      if (d <= 0.0f || (d <= kTriggerRelease && has_key(triggers_prev_, key)))
        triggers_now_.push_back(ca.id_ < cb.id_ ? TriggerPair{key, &ca, &cb} : TriggerPair{key, &cb, &ca});
    });
  });
}

void PhysicsWorld::find_touches() {
  touches_now_.clear();
  struct End {
    std::uint32_t id;
    Collider* collider;
  };
  // The physics object's id and the collider that the contact point lies on.
  auto end_of = [](const btCollisionObject* o, int child, End& e) {
    if (o->getUserIndex() == kKindStatic) {
      auto* c = static_cast<Collider*>(o->getUserPointer());
      e = End{c->id_, c};
      return true;
    }
    if (o->getUserIndex() != kKindBody) return false;
    auto* rb = static_cast<RigidBody*>(o->getUserPointer());
    if (rb->solids_.empty()) return false;
    const int n = static_cast<int>(rb->solids_.size());
    e = End{rb->id_, rb->solids_[child >= 0 && child < n ? child : 0]};
    return true;
  };
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    int best = 0;
    for (int j = 1; j < points; ++j)
      if (m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
    const btManifoldPoint& p = m->getContactPoint(best);
    End ea{}, eb{};
    if (!end_of(m->getBody0(), p.m_index0, ea) || !end_of(m->getBody1(), p.m_index1, eb)) continue;
    const std::uint64_t key = pair_key(ea.id, eb.id);
    if (p.getDistance() <= kContactTouch || has_key(touches_prev_, key))
      touches_now_.push_back(ea.id < eb.id ? TouchPair{key, ea.collider, eb.collider}
                                           : TouchPair{key, eb.collider, ea.collider});
  }
}

// Compares this step's pairs with the last step's. Exits first, then enters, each in key order.
void PhysicsWorld::make_events() {
  events_.clear();
  sort_by_key(triggers_now_);
  sort_by_key(touches_now_);
  for (const TriggerPair& p : triggers_prev_)
    if (!has_key(triggers_now_, p.key)) events_.push_back(Event{EventKind::TriggerExit, p.key, p.a, p.b});
  for (const TriggerPair& p : triggers_now_)
    if (!has_key(triggers_prev_, p.key)) events_.push_back(Event{EventKind::TriggerEnter, p.key, p.a, p.b});
  for (const TouchPair& p : touches_now_)
    if (!has_key(touches_prev_, p.key)) events_.push_back(Event{EventKind::CollisionEnter, p.key, p.a, p.b});
  triggers_prev_.swap(triggers_now_);
  touches_prev_.swap(touches_now_);
}

bool PhysicsWorld::receivers_ready(const Collider& c) const {
  if (has_unstarted(c.object())) return false;
  const RigidBody* rb = c.attached_body();
  return !rb || &rb->object() == &c.object() || !has_unstarted(rb->object());
}

void PhysicsWorld::dispatch() {
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const Event e = events_[i];
    if (e.kind == EventKind::TriggerExit) {
      for_receivers(*e.a, [&](Behaviour& b) { b.on_trigger_exit(*e.b); });
      for_receivers(*e.b, [&](Behaviour& b) { b.on_trigger_exit(*e.a); });
      continue;
    }
    // An enter whose collider was switched off by an earlier reaction is dropped; one whose
    // receivers have not started yet is found again at the next step.
    const bool trigger = e.kind == EventKind::TriggerEnter;
    if (!e.a->live() || !e.b->live() || !receivers_ready(*e.a) || !receivers_ready(*e.b)) {
      if (trigger) drop_key(triggers_prev_, e.key);
      else drop_key(touches_prev_, e.key);
      continue;
    }
    if (trigger) {
      // The trigger's own side hears first.
      Collider& first = e.a->isTrigger ? *e.a : *e.b;
      Collider& second = &first == e.a ? *e.b : *e.a;
      if (trigger_watch_) trigger_watch_(first, second);
      for_receivers(first, [&](Behaviour& b) { b.on_trigger_enter(second); });
      for_receivers(second, [&](Behaviour& b) { b.on_trigger_enter(first); });
    } else {
      const Collision to_a{e.b, e.b->attached_body(), &e.b->object()};
      const Collision to_b{e.a, e.a->attached_body(), &e.a->object()};
      for_receivers(*e.a, [&](Behaviour& b) { b.on_collision_enter(to_a); });
      for_receivers(*e.b, [&](Behaviour& b) { b.on_collision_enter(to_b); });
    }
  }
  events_.clear();
}

void PhysicsWorld::forget(Collider& c) {
  auto refers = [&c](const auto& p) { return p.a == &c || p.b == &c; };
  std::erase_if(triggers_prev_, refers);
  std::erase_if(touches_prev_, refers);
}

}  // namespace r20
