// Menu focus for gamepads and the keyboard: which controls take focus, how it moves, and that
// a control under a full-screen panel never takes it.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/focus.h"
#include "engine/ui/reachable.h"
#include "tests/engine/ui/focus_scene.h"

namespace r20::test {
namespace {

TEST(UiFocus, OnlyPressableMenuControlsTakeFocus) {
  FocusScene s;
  EXPECT_EQ(Focus::candidates(s.l.world()).size(), 6u);  // not the hold or the key-doubled control
  EXPECT_TRUE(reachable(*s.hold));  // still pressable by pointer, just not by focus
  s.grid[1]->interactable = false;
  s.grid[2]->object().set_active(false);
  const auto left = Focus::candidates(s.l.world());
  ASSERT_EQ(left.size(), 4u);
  for (Button* b : left) {
    EXPECT_NE(b, s.grid[1]);
    EXPECT_NE(b, s.grid[2]);
  }
}

TEST(UiFocus, MovesByDirectionAndInTabOrder) {
  FocusScene s;
  Focus f;
  World& w = s.l.world();
  EXPECT_EQ(s.focused(f), "none");
  // The first move shows the focus on the first control; then the table of moves.
  ASSERT_TRUE(f.move(w, FocusMove::Down));
  EXPECT_EQ(s.focused(f), "B00");
  EXPECT_TRUE(s.grid[0]->focused());
  const struct {
    FocusMove how;
    const char* to;
    bool moved;
  } steps[] = {
      {FocusMove::Right, "B01", true}, {FocusMove::Right, "B01", false}, {FocusMove::Down, "B11", true},
      {FocusMove::Down, "B21", true},  {FocusMove::Down, "B21", false},  {FocusMove::Left, "B20", true},
      {FocusMove::Up, "B10", true},    {FocusMove::Next, "B11", true},   {FocusMove::Previous, "B10", true},
      {FocusMove::Previous, "B01", true},
  };
  for (const auto& st : steps) {
    EXPECT_EQ(f.move(w, st.how), st.moved) << st.to;
    EXPECT_EQ(s.focused(f), st.to);
  }
  EXPECT_FALSE(s.grid[2]->focused());  // only one control shows the focus
  EXPECT_TRUE(s.grid[1]->focused());
}

TEST(UiFocus, CoveredControlsNeverTakeFocusAndLoseIt) {
  FocusScene s;
  Focus f;
  World& w = s.l.world();
  f.move(w, FocusMove::Next);
  ASSERT_NE(f.current(), nullptr);
  s.cover->set_active(true);
  for (Button* b : s.grid) EXPECT_FALSE(reachable(*b));
  EXPECT_EQ(f.current(), nullptr);  // the focused control went under the cover
  EXPECT_FALSE(s.grid[0]->focused());
  for (FocusMove m : {FocusMove::Next, FocusMove::Down, FocusMove::Right}) EXPECT_FALSE(f.move(w, m));
  EXPECT_EQ(f.current(), nullptr);
  // A see-through or partial cover does not hide them.
  s.cover->get_component<Image>()->color.a = 0.0f;
  EXPECT_TRUE(reachable(*s.grid[0]));
  s.cover->get_component<Image>()->color.a = 0.9f;
  s.cover->get_component<UiRect>()->stretch = false;
  EXPECT_TRUE(reachable(*s.grid[0]));
}

}  // namespace
}  // namespace r20::test
