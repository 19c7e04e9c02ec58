// Decorative motion: per-frame turns follow the frame rate and go on through a pause, per-second
// turns follow game time; the arrow, the walker and the inside-out mesh.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/render/components.h"
#include "engine/scene/assets.h"
#include "game/interactions/BreakONBusColision.h"
#include "game/interactions/avoidtrafic.h"
#include "game/scenery/ReverseNormals.h"
#include "game/scenery/ThoraRotation.h"
#include "game/scenery/TyreRotation.h"
#include "game/scenery/arrow.h"
#include "game/scenery/car_rotate.h"
#include "game/scenery/fatheranim.h"
#include "game/scenery/rotate.h"
#include "game/scenery/rotatetyre.h"
#include "game/scenery/tyrerotate.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

// Signed turn of `q` about `axis`, in degrees (under 180 either way).
float turn_about(const Quat& q, const Vec3& axis) {
  // A unit quaternion holds cos(half angle) in w and axis * sin(half angle) in x, y, z. The dot
  // product keeps the sign of the turn: 30 degrees about z gives atan2(0.259, 0.966) = 15 degrees,
  // doubled to 30.
  return glm::degrees(2.0f * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), axis), q.w));
}

// One script and the turn expected of it. The test adds both rates together, so each row leaves
// the one it does not use at 0.
struct TurnCase {
  const char* name;
  std::function<void(Rig&, SceneObject&)> add;  // puts the script (and what it reads) on the object
  Vec3 axis;
  float per_frame;   // degrees each displayed frame, or
  float per_second;  // degrees per second of game time
};

const Vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

std::vector<TurnCase> turn_cases() {
  // Gives the wheel a car to read. The car is woken and run for a frame before rotatetyre is
  // added, so that frame adds nothing to the measured turn, and stop1 acts on a car that has
  // already started.
  auto traffic = [](Rig& r, SceneObject& o, bool walk) {
    SceneObject* car = r.make("Car");
    car->add_component<avoidtrafic>();
    r.wake(car);
    r.frames(1);  // started: driving
    if (!walk) car->get_component<avoidtrafic>()->stop1();
    o.add_component<rotatetyre>()->mycar = car;
  };
  auto thora = [](int dir, float speed) {
    return [dir, speed](Rig&, SceneObject& o) {
      auto* t = o.add_component<ThoraRotation>();
      t->CheckDirection = dir;
      // A speed of 0 means leave the script's own default, which the first ThoraRotation row
      // expects to be 40 degrees a second.
      if (speed > 0) t->Speed = speed;
    };
  };
  // The rows that call traffic capture it by copy, because they are run after this function has
  // returned. For ThoraRotation, direction 0 turns about y, 1 about z, and 2 not at all.
  return {
      {"rotate", [](Rig&, SceneObject& o) { o.add_component<rotate>(); }, kZ, 3.0f, 0.0f},
      {"tyrerotate", [](Rig&, SceneObject& o) { o.add_component<tyrerotate>(); }, kX, 5.0f, 0.0f},
      {"rotatetyre driving", [=](Rig& r, SceneObject& o) { traffic(r, o, true); }, kX, 10.0f, 0.0f},
      {"rotatetyre waiting", [=](Rig& r, SceneObject& o) { traffic(r, o, false); }, kX, 0.0f, 0.0f},
      {"rotatetyre without car", [](Rig&, SceneObject& o) { o.add_component<rotatetyre>(); }, kX, 0.0f, 0.0f},
      {"TyreRotation", [](Rig&, SceneObject& o) { o.add_component<TyreRotation>(); }, kX, 5.0f, 0.0f},
      {"TyreRotation traffic held",
       [](Rig&, SceneObject& o) {
         o.add_component<TyreRotation>();
         // A static flag, not a field of this wheel: the script that turns 5 degrees a frame in
         // the row above must now stand still.
         BreakONBusColision::IsCarStop = true;
       },
       kX, 0.0f, 0.0f},
      {"car_rotate", [](Rig&, SceneObject& o) { o.add_component<car_rotate>(); }, kY, 0.0f, 20.0f},
      {"ThoraRotation default", thora(0, 0.0f), kY, 0.0f, 40.0f},
      {"ThoraRotation z", thora(1, 90.0f), kZ, 0.0f, 90.0f},
      {"ThoraRotation direction 2", thora(2, 90.0f), kY, 0.0f, 0.0f},
  };
}

struct Rate {
  int fps;
  float scale;
};

TEST(SceneryMotion, TurnsPerFrameAndPerSecondAt30And60FpsAndWhilePaused) {
  // At 60 fps the run is 10 frames and at 30 fps it is 5, so rotate turns 30 and then 15 degrees,
  // while car_rotate turns 3.33 in both. The last rate stands for a pause: rotate still turns 30,
  // and car_rotate's 0.00003 is lost in the tolerance. The largest turn, 10 frames of 10 degrees,
  // stays under the 180 that turn_about can measure.
  const Rate rates[] = {{60, 1.0f}, {30, 1.0f}, {60, 0.00001f}};
  for (const TurnCase& c : turn_cases())
    for (const Rate& rate : rates) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(rate.fps) + " fps, scale " +
                   std::to_string(rate.scale));
      Rig r;
      SceneObject* o = r.make("Spinner");
      c.add(r, *o);
      r.wake(o);
      // Set after the object is prepared, so the frame that starts the traffic car runs at normal
      // speed.
      r.w().set_time_scale(rate.scale);
      const int frames = rate.fps / 6;  // 1/6 s of real time
      for (int i = 0; i < frames; ++i) r.w().frame(1.0 / rate.fps);
      const float want = c.per_frame * static_cast<float>(frames) + c.per_second * rate.scale / 6.0f;
      EXPECT_NEAR(turn_about(o->rotation(), c.axis), want, 0.01f);
      // The length of the vector part is |sin(half angle)| whatever the axis, so a tilt about a
      // second axis would show up here even when the turn about the expected one is right.
      EXPECT_NEAR(glm::length(Vec3(o->rotation().x, o->rotation().y, o->rotation().z)),
                  std::fabs(std::sin(glm::radians(want) / 2.0f)), 1e-4f);  // about that axis only
    }
}

TEST(SceneryMotion, AnArrowKeepsPointingAtItsTargetEvenWhilePaused) {
  Rig r;
  SceneObject* target = r.make("NextGate", "Untagged", Vec3(10, 0, 10));
  SceneObject* a = r.make("Arrow");
  a->add_component<arrow>()->target = target;
  SceneObject* idle = r.make("IdleArrow");
  idle->add_component<arrow>();
  r.wake(target);
  r.wake(a);
  r.wake(idle);
  r.frames(1);
  EXPECT_LT(glm::length(a->forward() - glm::normalize(Vec3(10, 0, 10))), 1e-4f);
  r.w().set_time_scale(0.00001f);
  // Moved while game time all but stands still: one frame has to be enough to aim again, with no
  // easing over time.
  target->set_position(Vec3(-5, 3, 0));
  r.frames(1);
  EXPECT_LT(glm::length(a->forward() - glm::normalize(Vec3(-5, 3, 0))), 1e-4f);
  // The forward direction says nothing about roll; this rules out an arrow that points the right
  // way upside down.
  EXPECT_GT(a->up().y, 0.0f);
  EXPECT_EQ(idle->rotation(), Quat(1, 0, 0, 0));  // no target: it does not turn
}

TEST(SceneryMotion, AWalkerIsHeldWalkingEveryFrame) {
  Rig r;
  SceneObject* o = r.make("Father");
  auto* anim = o->add_component<Animator>();
  anim->SetBool("idle", true);
  o->add_component<fatheranim>();
  r.wake(o);
  r.frames(1);
  EXPECT_FALSE(anim->GetBool("idle"));
  EXPECT_TRUE(anim->GetBool("walk"));
  // Undoes the flags by hand. A script that set them only once, at its start, would pass the
  // checks above and fail the ones below.
  anim->SetBool("walk", false);
  anim->SetBool("idle", true);
  r.frames(1);
  EXPECT_FALSE(anim->GetBool("idle"));
  EXPECT_TRUE(anim->GetBool("walk"));
}

TEST(SceneryMotion, ReverseNormalsTurnsAMeshInsideOutForTheObjectAlone) {
  Rig r;
  Mesh* shared = r.w().assets().mesh("quad");
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(shared->submeshes.size(), 1u);
  // Copied by value before the script wakes, so a change made to the shared asset in place would
  // show against it.
  const Mesh before = *shared;
  SceneObject* o = r.make("Dome");
  auto* filter = o->add_component<MeshFilter>();
  filter->sharedMesh = shared;
  // Given no mesh here; by the end it must hold the same turned copy as the filter.
  auto* collider = o->add_component<MeshCollider>();
  o->add_component<ReverseNormals>();
  r.wake(o);
  const Mesh& turned = *filter->sharedMesh;
  ASSERT_NE(&turned, shared);  // a copy: other objects keep the asset as it was
  EXPECT_EQ(shared->normals, before.normals);
  EXPECT_EQ(shared->submeshes, before.submeshes);
  ASSERT_EQ(turned.normals.size(), before.normals.size());
  for (std::size_t i = 0; i < turned.normals.size(); ++i) EXPECT_EQ(turned.normals[i], -before.normals[i]);
  const auto& tris = before.submeshes[0];
  ASSERT_EQ(tris.size() % 3, 0u);
  ASSERT_EQ(turned.submeshes[0].size(), tris.size());
  // Swapping the first two corners reverses a triangle's winding, (0, 1, 2) to (1, 0, 2), so its
  // other side becomes the front. The third corner stays.
  for (std::size_t i = 0; i < tris.size(); i += 3) {
    EXPECT_EQ(turned.submeshes[0][i], tris[i + 1]);
    EXPECT_EQ(turned.submeshes[0][i + 1], tris[i]);
    EXPECT_EQ(turned.submeshes[0][i + 2], tris[i + 2]);
  }
  EXPECT_GT(turned.version, before.version);
  EXPECT_EQ(collider->sharedMesh, filter->sharedMesh);
  EXPECT_EQ(turned.positions, before.positions);
}

TEST(SceneryMotion, ReverseNormalsTurnsEverySubmesh) {
  Rig r;
  Mesh m;
  m.name = "two-part";
  m.positions = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)};
  m.normals = {Vec3(0, 0, 1), Vec3(0, 0, 1), Vec3(0, 1, 0), Vec3(1, 0, 0)};
  // The second part has two triangles, which shows that the swap is made within each one: 1 3 2, 0
  // 1 3 becomes 3 1 2, 1 0 3.
  m.submeshes = {{0, 1, 2}, {1, 3, 2, 0, 1, 3}};
  SceneObject* o = r.make("Room");
  o->add_component<MeshFilter>()->sharedMesh = &m;  // not shared: turned in place
  // Has to be set before the wake below, when the script turns the mesh. The checks then read m
  // itself, not a copy.
  m.shared = false;
  o->add_component<ReverseNormals>();
  r.wake(o);
  EXPECT_EQ(m.submeshes, (std::vector<std::vector<std::uint32_t>>{{1, 0, 2}, {3, 1, 2, 1, 0, 3}}));
  EXPECT_EQ(m.normals[2], Vec3(0, -1, 0));
  EXPECT_EQ(m.normals[3], Vec3(-1, 0, 0));
}

}  // namespace
}  // namespace r20::test
