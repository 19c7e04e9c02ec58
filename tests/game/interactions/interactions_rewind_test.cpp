// The rewind recorder on a body drifting at 1 m/s along x (no gravity, no drag), so every
// recorded pose says when it was taken.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "game/interactions/TimeBody.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

struct RewindRig : Rig {
  RewindRig() {
    effect = make("RewindEffect");
    car = body("Car", "Player", Vec3(0));
    tb = car->add_component<TimeBody>();
    tb->RewindEffectVisual = effect;
    wake(effect);
    wake(car);
    rb().set_velocity(Vec3(1, 0, 0));
  }
  RigidBody& rb() { return *car->get_component<RigidBody>(); }
  std::uint64_t steps() { return PhysicsWorld::of(w())->steps(); }
  void press() { w().input().press(Key::Return); }
  void release() { w().input().release(Key::Return); }
  // Frames until the playback ends by itself (at most `max`).
  void steps_until_released(int max) {
    for (int i = 0; i < max && tb->isRewinding; ++i) l.frames(1);
  }
  SceneObject *effect, *car;
  TimeBody* tb;
};

TEST(InteractionsRewind, TenSecondsOfDrivingHold251PosesNewestFirst) {
  RewindRig r;
  EXPECT_FALSE(r.effect->active_self());  // hidden when the script starts
  r.l.seconds(10.0);
  ASSERT_EQ(r.tb->pointsInTime.size(), 251u);
  EXPECT_GT(r.tb->pointsInTime.front().position.x, r.tb->pointsInTime.back().position.x);
  EXPECT_NEAR(r.tb->pointsInTime.front().position.x - r.tb->pointsInTime.back().position.x, 5.0f, 0.01f);
  r.l.seconds(1.0);
  EXPECT_EQ(r.tb->pointsInTime.size(), 251u);
}

TEST(InteractionsRewind, AHeldRewindPlaysEveryPoseBackThenReleasesTheBodyByItself) {
  RewindRig r;
  r.l.seconds(10.0);
  const Vec3 oldest = r.tb->pointsInTime.back().position;
  r.press();
  r.l.frames(1);
  ASSERT_TRUE(r.tb->isRewinding);
  EXPECT_TRUE(r.rb().is_kinematic());
  const std::uint64_t start_steps = r.steps();
  r.l.seconds(2.5);
  EXPECT_TRUE(r.effect->active_self());
  EXPECT_NEAR(r.car->position().x, 7.5f, 0.1f);  // runs back at the speed it was recorded
  // 251 poses at one per physics step (5.02 s), then the next step finds none and ends it.
  r.steps_until_released(400);
  EXPECT_EQ(r.steps() - start_steps, 252u);
  EXPECT_FALSE(r.tb->isRewinding);
  EXPECT_FALSE(r.rb().is_kinematic());
  EXPECT_FALSE(r.effect->active_self());
  EXPECT_LE(r.tb->pointsInTime.size(), 1u);  // recording again from where it stands
  EXPECT_NEAR(r.car->position().x, oldest.x, 0.05f);
  r.l.seconds(1.0);  // physics goes on with the velocity the body kept
  EXPECT_NEAR(r.car->position().x, oldest.x + 1.0f, 0.1f);
}

TEST(InteractionsRewind, ReleasingHalfwayLeavesTheBodyWhereThePlaybackBroughtIt) {
  for (const bool by_key : {true, false}) {
    SCOPED_TRACE(by_key ? "Return key" : "ReleaseRewind");
    RewindRig r;
    r.l.seconds(10.0);
    if (by_key) r.press();
    else r.tb->PressRewind();
    r.l.seconds(2.5);
    ASSERT_TRUE(r.tb->isRewinding);
    const std::size_t left = r.tb->pointsInTime.size();
    const Vec3 here = r.car->position();
    if (by_key) {
      r.release();
      r.l.frames(1);
    } else {
      r.tb->ReleaseRewind();
    }
    EXPECT_FALSE(r.tb->isRewinding);
    EXPECT_FALSE(r.rb().is_kinematic());
    EXPECT_FALSE(r.effect->active_self());
    EXPECT_NEAR(r.car->position().x, here.x, 0.03f);
    EXPECT_NEAR(here.x, 7.5f, 0.1f);
    r.l.frames(3);
    EXPECT_GT(r.tb->pointsInTime.size(), left);
    EXPECT_NEAR(r.tb->pointsInTime.front().position.x, here.x + 0.05f, 0.05f);  // recorded from here
  }
}

TEST(InteractionsRewind, RewindingRightAfterTheStartPlaysOneOrTwoPosesBack) {
  RewindRig r;
  r.tb->PressRewind();
  r.l.frames(1);
  r.l.frames(6);
  EXPECT_FALSE(r.tb->isRewinding);
  EXPECT_FALSE(r.rb().is_kinematic());
}

}  // namespace
}  // namespace r20::test
