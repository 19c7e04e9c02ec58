#pragma once
// Bullet's dynamics world with its per-step passes over every object cut down to the objects that
// can move. A level's world holds about a thousand static colliders, which sleep from the start;
// Bullet still walks all of them to refresh bounds (twice a step: once in its step, once for the
// triggers), to save kinematic bodies' motion and to sort bodies into islands, and those walks
// were a fifth of a gameplay frame. The objects visited, the order and what is done to them are
// Bullet's own.
#include <vector>

#include "engine/physics/bullet.h"

namespace r20 {

class BulletWorld final : public btDiscreteDynamicsWorld {
 public:
  BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config);

  // The defaults are the base class's, so a call reads the same through either type.
  void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

  void updateAabbs() override;

  // Every object but the static bodies, in the order of Bullet's own list: found again after any
  // object came or went (removals reorder Bullet's list), as things are switched on or off, not
  // every step.
  const std::vector<btCollisionObject*>& movers();

 protected:
  void saveKinematicState(btScalar dt) override;

 private:
  std::vector<btCollisionObject*> movers_;
  bool movers_stale_ = true;
};

}  // namespace r20
