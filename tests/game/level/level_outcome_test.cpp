// The level runner's view of a run: playing until an ending freezes the game, completed only
// when the ending paid.
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/prefs.h"
#include "game/level/Level_Manager.h"
#include "game/level/level_outcome.h"
#include "tests/game/level/level_fixture.h"

namespace r20::test {
namespace {

const char* name(LevelOutcome o) {
  switch (o) {
    case LevelOutcome::Playing: return "playing";
    case LevelOutcome::Completed: return "completed";
    case LevelOutcome::Failed: return "failed";
  }
  return "?";
}

// Hazards beside the fixture's finish line: a failure zone, and a bike's crash on the track.
const char* kHazards = R"({"name": "Water", "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "leval_fail", "bike": ["#veh0", "#veh1", "#veh2"], "fail_penal": "#timeout"}]},
  {"name": "Track", "tag": "Track", "components": [{"type": "BoxCollider"}]},
  {"name": "BikeHit", "components": [{"type": "BoxCollider", "isTrigger": true},
    {"type": "Bike_Collides", "GamePanal": "#controls", "FailPanal": "#timeout"}]})";

struct EndingCase {
  const char* what;
  std::function<void(LevelScene&)> act;  // after the intro, with the watch taken
  double then;                           // game seconds to run after it
  LevelOutcome outcome;
};

TEST(LevelWatch, ReadsEachEndingAndNothingElse) {
  const EndingCase cases[] = {
      {"finish with every gate", [](LevelScene& s) { s.w().prefs().set_int("chk", 0), s.enter("FinishLine"); }, 5.1,
       LevelOutcome::Completed},
      {"the completion's wait", [](LevelScene& s) { s.w().prefs().set_int("chk", 0), s.enter("FinishLine"); }, 4.8,
       LevelOutcome::Playing},
      {"finish with a gate missed", [](LevelScene& s) { s.w().prefs().set_int("chk", 1), s.enter("FinishLine"); },
       3.1, LevelOutcome::Failed},
      {"failure zone", [](LevelScene& s) { s.enter("Water"); }, 0.0, LevelOutcome::Failed},
      {"bike on the track", [](LevelScene& s) { s.enter("BikeHit", "Track"); }, 0.0, LevelOutcome::Failed},
      {"time-out", [](LevelScene& s) { s.w().find_component<Level_Manager>()->time = 0.5f; }, 0.6,
       LevelOutcome::Failed},
      {"slow motion", [](LevelScene& s) { s.w().set_time_scale(0.5f); }, 1.0, LevelOutcome::Playing},
      {"stunt shot", [](LevelScene& s) { s.w().set_time_scale(0.2f); }, 1.0, LevelOutcome::Playing},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene s(LevelSceneSetup(4).with(kHazards));
    s.w().prefs().set_int("Secore", 600);  // coins from earlier levels are not a payout
    s.game_seconds(5.1);
    const LevelWatch watch(s.w());
    EXPECT_STREQ(name(watch.outcome()), "playing");
    c.act(s);
    s.game_seconds(c.then);
    EXPECT_STREQ(name(watch.outcome()), name(c.outcome));
  }
}

}  // namespace
}  // namespace r20::test
