#include "engine/physics/bullet_world.h"

namespace r20 {
namespace {

// A static body never moves on its own and sleeps from when it is added, so Bullet's passes skip
// it anyway; one moved from code has its bounds refreshed where it is moved. (A kinematic body has
// no mass, so Bullet marks it static too.) Its kind only changes while it is out of the world.
bool static_body(const btCollisionObject* o) {
  return btRigidBody::upcast(o) != nullptr && o->isStaticObject() && !o->isKinematicObject();
}

}  // namespace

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
    for (int i = 0; i < m_collisionObjects.size(); ++i)
      if (!static_body(m_collisionObjects[i])) movers_.push_back(m_collisionObjects[i]);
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
