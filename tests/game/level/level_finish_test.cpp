// The finish line, the failure zone, the bus arrival point and the two small helpers.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/level/Game_UI.h"
#include "tests/game/level/level_fixture.h"

namespace r20::test {
namespace {

// One row of the finish test: the level played and the stored "Unlock" value on either side of the
// entry.
struct FinishCase {
  int level;
  int unlock_before;
  int unlock_after;  // "Unlock" once the finish is entered
};

TEST(Finish, AllCheckpointsPassedUnlocksAtEntryAndPaysFiveSecondsLater) {
  // Levels 1 to 20 write their own number even over a higher one, as level 3 turns 10 into 3.
  // Levels 0 and 21 lie outside that range and leave the 7 alone.
  const FinishCase cases[] = {{5, 0, 5}, {3, 10, 3}, {20, 4, 20}, {0, 7, 7}, {21, 7, 7}};
  for (const FinishCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Each case needs its own scene, because a completed run ends with time frozen and the sound
    // muted.
    LevelScene s(LevelSceneSetup(c.level));
    s.w().prefs().set_int("Unlock", c.unlock_before);
    s.w().prefs().set_int("Secore", 150);
    s.game_seconds(5.1);
    s.w().prefs().set_int("chk", c.level == 20 ? -1 : 0);  // more gates than counted still completes
    s.enter("FinishLine");
    EXPECT_EQ(s.w().prefs().get_int("Unlock"), c.unlock_after);
    EXPECT_FALSE(s.active("DriveCamera"));
    EXPECT_TRUE(s.active("FinishCamera"));
    EXPECT_TRUE(s.active("Celebration"));
    EXPECT_TRUE(s.w().log().contains("a = " + std::to_string(c.level)));
    EXPECT_FALSE(s.kinematic("Vehicle0"));
    // Counted from the entry, the checks fall at 1.02 s, 4.92 s and 5.02 s. The vehicle is frozen
    // by the first, and the payment lands between the last two, taking 150 to 350.
    s.game_seconds(1.02);
    EXPECT_TRUE(s.kinematic("Vehicle0"));
    s.game_seconds(3.9);
    EXPECT_EQ(s.w().prefs().get_int("Secore"), 150);
    EXPECT_FALSE(s.active("CompletePanel"));
    s.game_seconds(0.1);
    EXPECT_EQ(s.w().prefs().get_int("Secore"), 350);
    EXPECT_TRUE(s.active("CompletePanel"));
    EXPECT_EQ(s.w().time_scale(), 0.0f);
    EXPECT_EQ(s.w().master_volume(), 0.0f);
  }
}

// One checkpoint is still outstanding at the line. The notice is up at 2.95 s and replaced by the
// failure panel at 3.05 s, while the stored unlock and score keep their starting values of 1 and
// 400.
TEST(Finish, MissedCheckpointShowsTheNoticeThenFailsWithoutPaying) {
  LevelScene s(LevelSceneSetup(2));
  s.w().prefs().set_int("Unlock", 1);
  s.w().prefs().set_int("Secore", 400);
  s.game_seconds(5.1);
  s.w().prefs().set_int("chk", 1);
  s.enter("FinishLine");
  EXPECT_TRUE(s.active("MissedCheckpointText"));
  EXPECT_TRUE(s.active("DriveCamera"));  // no finish camera on this path
  s.game_seconds(2.95);
  EXPECT_TRUE(s.active("MissedCheckpointText"));
  EXPECT_FALSE(s.active("CheckpointFailPanel"));
  EXPECT_EQ(s.w().time_scale(), 1.0f);
  s.game_seconds(0.1);
  EXPECT_FALSE(s.active("MissedCheckpointText"));
  EXPECT_TRUE(s.active("CheckpointFailPanel"));
  EXPECT_TRUE(s.kinematic("Vehicle0"));
  EXPECT_EQ(s.w().time_scale(), 0.0f);
  EXPECT_EQ(s.w().master_volume(), 0.0f);
  EXPECT_EQ(s.w().prefs().get_int("Unlock"), 1);
  EXPECT_EQ(s.w().prefs().get_int("Secore"), 400);
}

TEST(Finish, SlowMotionStretchesTheCompletionInRealTime) {
  LevelScene s(LevelSceneSetup(5));
  s.game_seconds(5.1);
  s.w().prefs().set_int("chk", 0);
  s.enter("FinishLine");
  // The scale changes after the entry but before any frame, so the whole five-second wait runs at
  // half speed and takes ten real seconds.
  s.w().set_time_scale(0.5f);
  s.launch().seconds(9.9);  // 4.95 s of game time
  EXPECT_EQ(s.w().prefs().get_int("Secore"), 0);
  s.launch().seconds(0.2);
  EXPECT_EQ(s.w().prefs().get_int("Secore"), 200);
}

TEST(Finish, OnlyThePlayerCounts) {
  LevelScene s(LevelSceneSetup(5, 0).with(R"({"name": "Crate", "tag": "Traffic", "components": [{"type": "BoxCollider"}]})"));
  s.w().prefs().set_int("chk", 0);
  // The crate's collider is handed straight to the finish line, so its place in the scene does not
  // matter and only its tag sets it apart from a vehicle.
  s.enter("FinishLine", "Crate");
  EXPECT_EQ(s.w().prefs().get_int("Unlock"), 0);
  EXPECT_TRUE(s.active("DriveCamera") || !Game_UI::l);
  EXPECT_FALSE(s.active("FinishCamera"));
  EXPECT_FALSE(s.active("MissedCheckpointText"));
}

// Runs with the first and the last vehicle chosen. Vehicle1 is picked in neither, so it must stay
// unfrozen both times. The zone's panel is wired to the fixture's time-out panel, which is why
// that one is checked.
TEST(FailureZone, FreezesTheChosenVehicleAndCrawls) {
  for (int vehicle : {0, 2}) {
    LevelScene s(LevelSceneSetup(3, vehicle).with(R"({"name": "Water", "components": [{"type": "BoxCollider", "isTrigger": true},
                      {"type": "leval_fail", "bike": ["#veh0", "#veh1", "#veh2"], "fail_penal": "#timeout"}]})"));
    s.launch().frames(2);
    s.enter("Water", "Vehicle" + std::to_string(vehicle));
    EXPECT_TRUE(s.kinematic("Vehicle" + std::to_string(vehicle)));
    EXPECT_FALSE(s.kinematic("Vehicle1"));
    EXPECT_TRUE(s.active("TimeOutPanel"));
    // The scale is tiny but not zero, so game time still advances, by about 0.00001 s per real
    // second.
    EXPECT_EQ(s.w().time_scale(), 0.00001f);
    EXPECT_EQ(s.w().master_volume(), 0.0f);
  }
}

// Everything up to the log checks happens within the entry call, as no frame runs in between.
// Arriving neither pays nor unlocks, and unlike the finish line it leaves time running.
TEST(ArrivalPoint, ParksTheBusAndShowsItsPanelFifteenSecondsLater) {
  LevelScene s(LevelSceneSetup(2, 0).with(R"({"id": "pick", "name": "PickPosition", "position": [7, 0.5, 9], "rotation": [0, 90, 0]},
    {"id": "pcam", "name": "PassengerCamera", "active": false}, {"id": "pass", "name": "Passengers", "active": false},
    {"id": "d1", "name": "DoorClosed"}, {"id": "d2", "name": "DoorOpen", "active": false},
    {"id": "arrived", "name": "ArrivalPanel", "active": false},
    {"name": "Arrival", "components": [{"type": "BoxCollider", "isTrigger": true},
      {"type": "Level_Complete", "player": "#veh0", "pessenger1": "#pass", "drvCam": "#drive_cam",
       "PessengerCam": "#pcam", "Level_Completa": "#arrived", "Pick_Position": "#pick", "Door1": "#d1", "door2": "#d2"}]})"));
  s.game_seconds(5.1);
  s.enter("Arrival");
  EXPECT_NEAR(glm::distance(s.get("Vehicle0").position(), Vec3(7, 0.5f, 9)), 0.0f, 1e-4f);
  EXPECT_TRUE(s.active("Passengers"));
  EXPECT_FALSE(s.active("DoorClosed"));
  EXPECT_TRUE(s.active("DoorOpen"));
  EXPECT_TRUE(s.active("PassengerCamera"));
  EXPECT_FALSE(s.active("DriveCamera"));
  EXPECT_TRUE(s.kinematic("Vehicle0"));
  EXPECT_TRUE(s.w().log().contains("Bushdhdhd"));
  EXPECT_TRUE(s.w().log().contains("Move"));
  // The waits check at 14.9 s and 15.1 s, either side of the fifteen seconds. The vehicle is
  // frozen for that time and released by the time the panel shows.
  s.game_seconds(14.9);
  EXPECT_FALSE(s.active("ArrivalPanel"));
  s.game_seconds(0.2);
  EXPECT_TRUE(s.active("ArrivalPanel"));
  EXPECT_FALSE(s.kinematic("Vehicle0"));
  EXPECT_EQ(s.w().time_scale(), 1.0f);
  EXPECT_EQ(s.w().prefs().get_int("Secore"), 0);
  EXPECT_EQ(s.w().prefs().get_int("Unlock"), 0);
}

// The panel opens whatever the tag, while the log line appears only for "End". The tag is added to
// each failure message to tell the cases apart.
TEST(Helpers, CompletionTriggerShowsItsPanelForAnyBody) {
  const std::pair<const char*, bool> cases[] = {{"End", true}, {"Player", false}, {"Untagged", false}};
  for (const auto& [tag, logs] : cases) {
    LevelScene s(LevelSceneSetup(1, 0).with(std::string(R"({"name": "Body", "tag": ")") + tag + R"(", "components": [{"type": "BoxCollider"}]},
                  {"name": "EndZone", "components": [{"type": "BoxCollider", "isTrigger": true},
                   {"type": "Game_PLay", "Complete_Penal": "#complete"}]})"));
    s.enter("EndZone", "Body");
    EXPECT_TRUE(s.active("CompletePanel")) << tag;
    EXPECT_EQ(s.w().log().contains("Colide"), logs) << tag;
  }
}

// No frame is run, so both moves must already be done when the scene has loaded.
TEST(Helpers, StartResetMovesVehicleAndPickPointToTheOrigin) {
  LevelScene s(LevelSceneSetup(1, 0).with(R"({"id": "pick2", "name": "Pick", "position": [3, 4, 5]},
    {"name": "Reset", "components": [{"type": "Game_Paly1", "Pick": "#pick2"}]})"));
  EXPECT_EQ(s.get("Pick").position(), Vec3(0.0f));
  // The first object tagged "Player" in scene order is Vehicle0 (moved to RL1 first, then here).
  EXPECT_EQ(s.get("Vehicle0").position(), Vec3(0.0f));
}

}  // namespace
}  // namespace r20::test
