// Stars on the level list: every level up to the highest completed one carries its star.
#include <gtest/gtest.h>

#include "tests/game/frontend/frontend_fixture.h"

namespace r20::test {
namespace {

TEST(FrontendStars, EveryCompletedLevelAndNoOtherShowsItsStar) {
  MenuLaunch m;
  m.click("PlayButton");
  m.click("SelectVehicleButton");
  auto starred = [&](int level) {
    return m.object("Level" + std::to_string(level)).find_child("Star")->active_in_hierarchy();
  };
  m.frames(1);
  for (int level = 1; level <= 10; ++level) EXPECT_FALSE(starred(level)) << level;
  m.set_prefs("UnlockStatus", 3);  // levels 1 to 3 completed
  m.frames(1);
  for (int level = 1; level <= 10; ++level) EXPECT_EQ(starred(level), level <= 3) << level;
  m.set_prefs("Unlock", 4);  // a run that just completed level 4, before the list counts it
  m.frames(1);
  EXPECT_TRUE(starred(4));
  EXPECT_FALSE(starred(5));
}

}  // namespace
}  // namespace r20::test
