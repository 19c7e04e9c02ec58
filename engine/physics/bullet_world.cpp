#include "engine/physics/bullet_world.h"

namespace r20 {
namespace {

// A static body never moves on its own and sleeps from when it is added, so Bullet's passes skip
// it anyway; one moved from code has its bounds refreshed where it is moved. (A kinematic body has
// no mass, so Bullet marks it static too.) Its kind only changes while it is out of the world.
bool static_body(const btCollisionObject* o) {
  return btRigidBody::upcast(o) != nullptr && o->isStaticObject() && !o->isKinematicObject();
}

// Bullet's islands of bodies that touch, with its two walks over every object done over the movers.
// A static body's fields come out of Bullet's walks the same every step (no island, no companion,
// a whole step's hit fraction), so they are set once, when the list is found.
class MoverIslands final : public btSimulationIslandManager {
 public:
  explicit MoverIslands(BulletWorld& world) : world_(world) {}

  void updateActivationState(btCollisionWorld*, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* o : world_.movers()) {
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(btScalar(1.0));
    }
    initUnionFind(index);
    findUnions(dispatcher, &world_);
  }

  void storeIslandActivationState(btCollisionWorld*) override {
    int index = 0;
    for (btCollisionObject* o : world_.movers()) {
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();  // where Bullet finds it
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  BulletWorld& world_;
};

}  // namespace

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made its own island manager, which it owns and frees the same way.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(MoverIslands), 16)) MoverIslands(*this);
}

void BulletWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  movers_stale_ = true;
}

void BulletWorld::removeCollisionObject(btCollisionObject* object) {
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  movers_stale_ = true;
}

void BulletWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  movers_stale_ = true;
}

void BulletWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  movers_stale_ = true;
}

void BulletWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  movers_stale_ = true;
}

const std::vector<btCollisionObject*>& BulletWorld::movers() {
  if (movers_stale_) {
    movers_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!static_body(o)) {
        movers_.push_back(o);
      } else {  // as Bullet's island passes leave it
        o->setIslandTag(-1);
        o->setCompanionId(-2);
        o->setHitFraction(btScalar(1.0));
      }
    }
    movers_stale_ = false;
  }
  return movers_;
}

void BulletWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  for (btCollisionObject* o : movers())
    if (o->isActive()) updateSingleAabb(o);
}

void BulletWorld::saveKinematicState(btScalar dt) {
  for (btCollisionObject* o : movers()) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(dt);
  }
}

}  // namespace r20
