// The wheel rays of a step test only the broadphase leaves gathered once around the vehicle. Each
// ray must then hit exactly what a walk of the whole broadphase hits: the same collider, at the
// same fraction, with the same normal, even where two colliders meet the ray at the same point
// (two crates in one place, where the first one reached wins).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "packages/vehicle/vehicle_rig.h"
#include "tests/packages/vehicle/vehicle_test_track.h"

namespace r20::test {
namespace {

struct Hit {
  const void* object;
  btScalar fraction;
  btVector3 normal;
};

Hit cast(WheelRaycaster& rays, const btVector3& from, const btVector3& to) {
  btVehicleRaycaster::btVehicleRaycasterResult r;
  const void* o = rays.castRay(from, to, r);
  return {o, o ? r.m_distFraction : btScalar(-1), o ? r.m_hitNormalInWorld : btVector3(0, 0, 0)};
}

TEST(WheelRays, GatheredLeavesHitWhatTheWholeBroadphaseHits) {
  Launch l(track_launch());
  World& w = l.world();
  // Ground of 2 m tiles whose tops meet at seams on whole metres, a tilted slab, a kerb, a ball
  // and a box falling onto it all (a moving body, in the broadphase's other tree).
  for (int x = -6; x < 6; x += 2)
    for (int z = -6; z < 6; z += 2) static_box(w, Vec3(x + 1.0f, -0.5f, z + 1.0f), Vec3(2.0f, 1.0f, 2.0f));
  static_box(w, Vec3(2.0f, 0.3f, -2.0f), Vec3(3.0f, 0.2f, 3.0f), Vec3(10.0f, 30.0f, 0.0f));
  static_box(w, Vec3(-3.0f, 0.1f, 0.0f), Vec3(0.3f, 0.2f, 8.0f));
  // Two crates in the same place: every ray onto them meets both at once.
  for (int i = 0; i < 2; ++i) static_box(w, Vec3(1.5f, 0.25f, 1.5f), Vec3(2.0f, 0.5f, 2.0f));
  SceneObject* ball = w.create_object("Ball");
  ball->set_position(Vec3(0.0f, 0.4f, 3.0f));
  ball->add_component<SphereCollider>()->radius = 0.4f;
  w.adopt(ball);
  SceneObject* box = static_box(w, Vec3(-1.0f, 3.0f, -1.0f), Vec3(1.0f, 1.0f, 1.0f));
  box->add_component<RigidBody>()->mass = 10.0f;
  l.frames(20);  // the resting colliders settle into the broadphase's fixed tree

  PhysicsWorld* physics = PhysicsWorld::of(w);
  ASSERT_NE(physics, nullptr);
  WheelRaycaster rays(*physics->bullet_world(), nullptr);

  // Downward rays on a grid that includes the seams (whole metres) and points between them.
  const btVector3 centre(0.0f, 1.0f, 0.0f);
  std::vector<std::pair<btVector3, btVector3>> cases;
  for (float x = -3.5f; x <= 3.5f; x += 0.5f)
    for (float z = -3.5f; z <= 3.5f; z += 0.5f)
      cases.push_back({centre + btVector3(x, 0.0f, z), centre + btVector3(x, -1.6f, z)});
  // One far outside the gathered box: it walks the broadphase itself.
  cases.push_back({btVector3(40.0f, 1.0f, 0.0f), btVector3(40.0f, -1.0f, 0.0f)});

  rays.gather(centre, 5.5f);
  std::vector<Hit> gathered;
  for (const auto& [from, to] : cases) gathered.push_back(cast(rays, from, to));
  rays.release();

  int hits = 0, crate = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [from, to] = cases[i];
    const Hit whole = cast(rays, from, to);
    SCOPED_TRACE("ray at x=" + std::to_string(from.x()) + " z=" + std::to_string(from.z()));
    EXPECT_EQ(gathered[i].object, whole.object);
    EXPECT_EQ(gathered[i].fraction, whole.fraction);
    EXPECT_EQ(gathered[i].normal, whole.normal);
    if (whole.object) ++hits;
    if (whole.object && std::abs(from.x() - 1.5f) < 0.75f && std::abs(from.z() - 1.5f) < 0.75f) ++crate;
  }
  // The case is what it means to be: nearly every ray lands, several of them on the crates.
  EXPECT_GE(hits, static_cast<int>(cases.size()) - 2);
  EXPECT_EQ(crate, 9);
  EXPECT_EQ(gathered.back().object, nullptr) << "nothing stands 40 m out";
}

}  // namespace
}  // namespace r20::test
