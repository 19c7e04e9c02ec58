// BulletWorld against Bullet's own world: the same scene stepped in both must give bit-identical
// poses and the same overlapping pairs, with static, dynamic and kinematic bodies and triggers,
// and with objects added and removed between steps (which is when its list of movers changes).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/bullet.h"
#include "engine/physics/bullet_world.h"

namespace r20 {
namespace {

template <class WorldType>
struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape floor{btVector3(50.0f, 0.5f, 50.0f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> triggers;
  WorldType world{&dispatcher, &broadphase, &solver, &config};  // after its objects: gone first
  btRigidBody* mover = nullptr;  // kinematic

  btRigidBody* body(float mass, const btVector3& at, btCollisionShape* shape) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    return bodies.back().get();
  }

  Scene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // as the game's world: static bodies sleep
    for (int i = 0; i < 40; ++i) {  // static scenery, most of the world's objects
      const btVector3 at(float(i % 8) * 3.0f - 12.0f, 0.5f, float(i / 8) * 3.0f + 20.0f);
      world.addRigidBody(body(0.0f, at, &box));
    }
    world.addRigidBody(body(0.0f, btVector3(0, -0.5f, 0), &floor));
    for (int i = 0; i < 6; ++i)
      world.addRigidBody(body(1.0f, btVector3(float(i) * 1.1f - 3.0f, 2.0f + float(i), 0.0f), &box));
    mover = body(0.0f, btVector3(-6.0f, 0.5f, 0.0f), &box);
    mover->setCollisionFlags(mover->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    world.addRigidBody(mover);
    mover->forceActivationState(DISABLE_DEACTIVATION);
    triggers.push_back(std::make_unique<btCollisionObject>());
    btCollisionObject* t = triggers.back().get();
    t->setCollisionShape(&box);
    t->getWorldTransform().setOrigin(btVector3(0.0f, 0.5f, 0.0f));
    t->setCollisionFlags(t->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(t);
    t->forceActivationState(DISABLE_DEACTIVATION);
  }

  void step(int n) {
    for (int i = 0; i < n; ++i) {
      btTransform t = mover->getWorldTransform();
      t.getOrigin() += btVector3(0.05f, 0.0f, 0.0f);  // drives through the boxes and the trigger
      mover->setWorldTransform(t);  // no motion state: Bullet reads the body's own
      world.stepSimulation(0.02f, 0);
      world.updateAabbs();  // as the trigger search does after each step
      world.computeOverlappingPairs();
    }
  }

  std::vector<float> poses() const {
    std::vector<float> out;
    for (const auto& b : bodies) {
      const btTransform& t = b->getWorldTransform();
      for (int k = 0; k < 3; ++k) out.push_back(t.getOrigin()[k]);
      const btQuaternion q = t.getRotation();
      for (int k = 0; k < 4; ++k) out.push_back(q[k]);
    }
    return out;
  }

  int pairs() { return broadphase.getOverlappingPairCache()->getNumOverlappingPairs(); }
};

template <class W>
void play(Scene<W>& s, std::vector<std::vector<float>>& poses, std::vector<int>& pairs) {
  const auto mark = [&] {
    poses.push_back(s.poses());
    pairs.push_back(s.pairs());
  };
  s.step(60);
  mark();
  // A body comes and one goes between steps, and the trigger leaves and comes back.
  s.world.addRigidBody(s.body(2.0f, btVector3(0.3f, 6.0f, 0.2f), &s.box));
  s.world.removeRigidBody(s.bodies[42].get());
  s.world.removeCollisionObject(s.triggers[0].get());
  s.step(40);
  mark();
  s.world.addCollisionObject(s.triggers[0].get());
  s.triggers[0]->forceActivationState(DISABLE_DEACTIVATION);
  s.step(120);
  mark();
}

TEST(BulletWorld, StepsAsBulletsOwnWorldBitForBit) {
  auto ours = std::make_unique<Scene<BulletWorld>>();
  auto bullets = std::make_unique<Scene<btDiscreteDynamicsWorld>>();
  std::vector<std::vector<float>> a, b;
  std::vector<int> pa, pb;
  play(*ours, a, pa);
  play(*bullets, b, pb);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size());
    EXPECT_EQ(0, std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(float))) << "after part " << i;
  }
  EXPECT_EQ(pa, pb);
  // The scene did something worth comparing: the dynamic boxes fell, and the kinematic box and
  // the boxes overlap the trigger at some point.
  EXPECT_LT(a[0][41 * 7 + 1], 2.0f);
  EXPECT_GT(pa[0] + pa[1] + pa[2], 0);
}

}  // namespace
}  // namespace r20
