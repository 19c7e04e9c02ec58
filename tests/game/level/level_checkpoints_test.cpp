// Checkpoint gates, stars and slow-motion zones, through real trigger reports where it matters.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "tests/game/level/level_fixture.h"

namespace r20::test {
namespace {

// The pieces sit at the vehicles' height of 50 and 20 units apart along z. A 4-long vehicle placed
// on one cannot touch its neighbours, and the marker at z = 200 is clear of them all.
const char* kGates = R"({"id": "lamp1", "name": "Lamp1", "active": false},
  {"id": "g1", "name": "Gate1", "position": [0, 50, 20], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]}, {"type": "AudioSource"},
    {"type": "Check_Points", "next1": "#lamp1", "chack_point": "#g1"}]},
  {"id": "lamp2", "name": "Lamp2", "active": false},
  {"id": "g2", "name": "Gate2", "position": [0, 50, 40], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]}, {"type": "AudioSource"},
    {"type": "Check_Points", "next1": "#lamp2", "chack_point": "#g2"}]},
  {"name": "Star", "position": [0, 50, 60], "components": [
    {"type": "SphereCollider", "isTrigger": true, "radius": 1.5}, {"type": "star"}]},
  {"name": "Zone", "position": [0, 50, 80], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [12, 6, 2]}, {"type": "Decrease_TimeScale"}]},
  {"name": "Marker", "tag": "timescale", "position": [0, 50, 200], "components": [
    {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})";

// Puts the vehicle on `z` (the physics step after reports the entry).
void drive_to(LevelScene& s, float z) {
  // This is a jump, not a drive, so anything between the old and new places is not passed through.
  s.get("Vehicle0").set_position(Vec3(0, 50, z));
  s.launch().frames(3);
}

// The count starts at 3 although only two gates are placed, so passing both leaves 1. The return
// to z = 20 would make it 0 if the first gate were still there.
TEST(Checkpoints, PassingGatesCountsDownAndRemovesThem) {
  LevelScene s(LevelSceneSetup(1, 0).with(kGates));
  s.launch().frames(2);
  EXPECT_EQ(s.w().prefs().get_int("chk"), 3);
  drive_to(s, 20);
  EXPECT_EQ(s.w().prefs().get_int("chk"), 2);
  EXPECT_TRUE(s.active("Lamp1"));
  EXPECT_FALSE(s.active("Lamp2"));
  EXPECT_EQ(s.w().find_any("Gate1"), nullptr);  // removed at the end of the frame
  EXPECT_EQ(s.label("CheckpointsLeft"), "2");
  drive_to(s, 40);
  drive_to(s, 20);  // back through the first gate's place: nothing there any more
  EXPECT_EQ(s.w().prefs().get_int("chk"), 1);
  EXPECT_TRUE(s.active("Lamp2"));
}

TEST(Checkpoints, OtherBodiesAreIgnoredAndTheCountMayGoBelowZero) {
  LevelScene s(LevelSceneSetup(1, 0).with(kGates));
  s.enter("Gate1", "Marker");
  EXPECT_EQ(s.w().prefs().get_int("chk"), 3);
  EXPECT_FALSE(s.active("Lamp1"));
  s.w().prefs().set_int("chk", 0);
  // The reference stays usable after the entry because no frame runs in between, and removal waits
  // for the end of the frame.
  SceneObject& gate = s.get("Gate1");
  s.enter("Gate1");
  EXPECT_FALSE(gate.get_component<BoxCollider>()->enabled());
  EXPECT_EQ(s.w().prefs().get_int("chk"), -1);
}

TEST(Stars, VanishWhenThePlayerTouchesThem) {
  LevelScene s(LevelSceneSetup(1, 0).with(kGates));
  s.enter("Star", "Marker");
  // A removal would only show after a frame, so one runs before the star is expected to be still
  // there.
  s.launch().frames(1);
  EXPECT_NE(s.w().find_any("Star"), nullptr);
  drive_to(s, 60);
  EXPECT_EQ(s.w().find_any("Star"), nullptr);
  EXPECT_EQ(s.w().prefs().get_int("Secore"), 0);
}

TEST(SlowMotion, HalvesTheScaleForOneSecondOfGameTime) {
  LevelScene s(LevelSceneSetup(1, 0).with(kGates));
  s.game_seconds(5.1);
  drive_to(s, 80);
  EXPECT_EQ(s.w().time_scale(), 0.5f);
  s.launch().seconds(1.9);  // 0.95 s of game time
  EXPECT_EQ(s.w().time_scale(), 0.5f);
  // Another 0.2 s at half speed adds 0.1 s of game time, which carries the total past the one
  // second.
  s.launch().seconds(0.2);
  EXPECT_EQ(s.w().time_scale(), 1.0f);
}

TEST(SlowMotion, TimescaleMarkerRestoresNormalSpeedAtOnce) {
  LevelScene s(LevelSceneSetup(1, 0).with(kGates));
  // The scale is set by hand, with no slow motion running, so only the marker's entry can bring it
  // back to 1.
  s.w().set_time_scale(0.5f);
  s.enter("Zone", "Marker");
  EXPECT_EQ(s.w().time_scale(), 1.0f);
}

// The time limit runs out before the second of slow motion is over. The pending return to normal
// speed counts game time, which stands still at scale 0, so even ten more real seconds do not
// bring it.
TEST(SlowMotion, TimeOutDuringSlowMotionFreezesForGood) {
  LevelScene s(LevelSceneSetup(1, 0).with(kGates));
  s.game_seconds(5.1 + 19.7);
  s.enter("Zone");
  s.launch().seconds(2.0);
  EXPECT_TRUE(s.active("TimeOutPanel"));
  EXPECT_EQ(s.w().time_scale(), 0.0f);
  s.launch().seconds(10.0);
  EXPECT_EQ(s.w().time_scale(), 0.0f);
}

}  // namespace
}  // namespace r20::test
