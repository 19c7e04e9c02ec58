// The level manager: the level table, levels outside 1..20, the intro hold, the countdown label,
// slow motion and the time-out.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "game/level/Game_UI.h"
#include "game/level/Level_Manager.h"
#include "tests/game/level/level_fixture.h"

namespace r20::test {
namespace {

// Looks the component up on each call and dereferences it unchecked, so the scene must hold a
// Level_Manager; the reference is good only while `s` lives.
Level_Manager& manager(LevelScene& s) { return *s.w().find_component<Level_Manager>(); }

struct Row {
  int level, checkpoints;
  float time;
};

TEST(LevelManager, EachLevelStartsWithItsGroupTimeAndCheckpoints) {
  // No row uses 60 seconds or 2 checkpoints, the fixture's defaults, so a level whose values were
  // never applied cannot pass by accident.
  const Row rows[] = {{1, 3, 20},  {2, 4, 50},  {3, 4, 35},  {4, 3, 25},  {5, 4, 30},  {6, 8, 100}, {7, 4, 30},
                      {8, 4, 35},  {9, 5, 40},  {10, 4, 25}, {11, 6, 40}, {12, 5, 70}, {13, 4, 40}, {14, 4, 35},
                      {15, 5, 40}, {16, 7, 70}, {17, 7, 45}, {18, 5, 50}, {19, 3, 30}, {20, 7, 150}};
  for (const Row& r : rows) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    LevelScene s(LevelSceneSetup(r.level, 1));
    // One frame is enough for the labels, and the intro still holds the countdown, so `time` can
    // be compared exactly.
    s.launch().frames(1);
    const Level_Manager& m = manager(s);
    EXPECT_EQ(m.totalchk, r.checkpoints);
    EXPECT_EQ(m.chk, r.checkpoints);
    EXPECT_EQ(m.time, r.time);
    EXPECT_EQ(s.w().prefs().get_int("chk"), r.checkpoints);
    EXPECT_EQ(s.label("CheckpointsTotal"), std::to_string(r.checkpoints));
    EXPECT_EQ(s.label("CheckpointsLeft"), std::to_string(r.checkpoints));
    // Checks all twenty groups, so a second group left active fails as well as a missing one.
    for (int g = 1; g <= 20; ++g) EXPECT_EQ(s.active("L" + std::to_string(g)), g == r.level) << "group " << g;
    // The chosen vehicle (index 1) stands on the level's start marker; the others stay put.
    const SceneObject& marker = s.get("RL" + std::to_string(r.level));
    EXPECT_NEAR(glm::distance(s.get("Vehicle1").position(), marker.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(s.get("Vehicle1").euler_angles().y, marker.euler_angles().y, 1e-3f);
    EXPECT_EQ(s.get("Vehicle0").position(), Vec3(0, 50, 0));
    EXPECT_TRUE(s.w().log().contains("a = " + std::to_string(r.level)));
    EXPECT_EQ(s.w().log().contains("jjbjbjbb"), r.level == 6 || r.level == 16);
  }
}

TEST(LevelManager, LevelOutsideTheTableActivatesNothing) {
  // 0 and 21 sit just past either end of the table; -3 covers a negative number.
  for (int level : {0, 21, -3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    // 42, 2 and 9 differ from each other and from the defaults, so each value read back shows
    // where it came from.
    LevelScene s(LevelSceneSetup(level).scene_values(42.0f, 2).leftover(9));  // "chk" 9 left over from an earlier run
    s.launch().frames(1);
    EXPECT_EQ(s.w().prefs().get_int("chk"), 2);  // the scene's chk
    EXPECT_EQ(manager(s).time, 42.0f);
    for (int g = 1; g <= 20; ++g) EXPECT_FALSE(s.active("L" + std::to_string(g)));
    EXPECT_EQ(s.get("Vehicle0").position(), Vec3(0, 50, 0));
    EXPECT_FALSE(s.active("TutorialPanel"));
  }
}

TEST(LevelManager, IntroHoldsTheCountdownAndTheControls) {
  LevelScene s(LevelSceneSetup(1));
  s.launch().frames(1);
  // 4.9 and then 0.2 more seconds straddle the handover at five seconds.
  s.game_seconds(4.9);
  EXPECT_FALSE(Game_UI::l);
  EXPECT_EQ(manager(s).time, 20.0f);
  EXPECT_EQ(s.label("TimeLabel"), "-");  // not written during the intro
  EXPECT_FALSE(s.active("DrivingControls"));
  EXPECT_FALSE(s.active("DriveCamera"));
  s.game_seconds(0.2);
  EXPECT_TRUE(Game_UI::l);
  EXPECT_TRUE(s.active("DrivingControls"));
  // About 0.1 s has been counted by now, so roughly 19.9 still rounds to "20" while `time` itself
  // is already below 20.
  EXPECT_EQ(s.label("TimeLabel"), "20");
  EXPECT_LT(manager(s).time, 20.0f);
}

TEST(LevelManager, TutorialPanelShowsForThreeSecondsInLevelOneOnly) {
  LevelScene one(LevelSceneSetup(1));
  EXPECT_TRUE(one.active("TutorialPanel"));
  EXPECT_TRUE(one.w().log().contains("a"));
  // 2.95 s and then 3.05 s bracket the three-second limit.
  one.game_seconds(2.95);
  EXPECT_TRUE(one.active("TutorialPanel"));
  one.game_seconds(0.1);
  EXPECT_FALSE(one.active("TutorialPanel"));
  LevelScene two(LevelSceneSetup(2));
  EXPECT_FALSE(two.active("TutorialPanel"));
}

TEST(LevelManager, CountdownLabelRoundsHalvesAwayFromZero) {
  // 2.5 giving "3" rules out rounding halves to even, -0.5 giving "-1" rules out adding a half and
  // flooring, and -0.4 must not print as "-0".
  const std::pair<float, const char*> cases[] = {{19.98f, "20"}, {0.4f, "0"},  {0.5f, "1"},  {2.5f, "3"},
                                                 {1.49f, "1"},   {-0.4f, "0"}, {-0.5f, "-1"}, {150.0f, "150"}};
  for (const auto& [t, want] : cases) EXPECT_EQ(countdown_text(t), want) << t;
}

TEST(LevelManager, SlowMotionHalvesTheCountdown) {
  LevelScene s(LevelSceneSetup(4));
  s.game_seconds(5.1);
  // Sampled after the intro, because the countdown does not move before then.
  const float before = manager(s).time;
  s.w().set_time_scale(0.5f);
  s.launch().frames(60);  // one second of real time
  EXPECT_NEAR(before - manager(s).time, 0.5f, 1e-3f);
}

TEST(LevelManager, TimeOutShowsThePanelFreezesAndHoldsAtOne) {
  LevelScene s(LevelSceneSetup(1));
  // The countdown starts at about 5 s with 20 s on it, so at 24.95 s some 0.05 s is left.
  s.game_seconds(5.1 + 19.85);
  EXPECT_FALSE(s.active("TimeOutPanel"));
  EXPECT_EQ(s.w().time_scale(), 1.0f);
  // Twelve frames are 0.2 s of real time, enough to cross zero. Counting frames matters here: the
  // time-out stops game time, so a wait in game seconds would run to its frame limit.
  s.launch().frames(12);
  EXPECT_TRUE(s.active("TimeOutPanel"));
  EXPECT_EQ(s.w().time_scale(), 0.0f);
  EXPECT_EQ(manager(s).time, 1.0f);
  s.launch().seconds(30);
  EXPECT_EQ(manager(s).time, 1.0f);
  EXPECT_EQ(s.label("TimeLabel"), "1");
  // Raised again, the last second runs out and the time-out fires once more.
  s.get("TimeOutPanel").set_active(false);
  // The panel is hidden first so that seeing it again proves a second time-out; 1.05 s just
  // outlasts the one second held.
  s.w().set_time_scale(1.0f);
  s.launch().seconds(1.05);
  EXPECT_TRUE(s.active("TimeOutPanel"));
  EXPECT_EQ(s.w().time_scale(), 0.0f);
}

TEST(LevelManager, TimeOutDuringTheCompletionSequenceNeverPays) {
  LevelScene s(LevelSceneSetup(1));
  s.game_seconds(5.1 + 17.0);  // 3 s left
  // A stored "chk" of 0 means no gate is left, so the finish line starts the completion sequence
  // rather than a failure.
  s.w().prefs().set_int("chk", 0);
  s.enter("FinishLine");
  EXPECT_EQ(s.w().prefs().get_int("Unlock"), 1);  // stored at entry
  // The payout needs about 5 s of game time but only about 2.9 s remain, so the time-out freezes
  // the scale first and the sequence's wait never ends, however much real time passes.
  s.launch().seconds(60);
  EXPECT_TRUE(s.active("TimeOutPanel"));
  EXPECT_EQ(s.w().time_scale(), 0.0f);
  EXPECT_EQ(s.w().prefs().get_int("Secore"), 0);
  EXPECT_FALSE(s.active("CompletePanel"));
}

}  // namespace
}  // namespace r20::test
