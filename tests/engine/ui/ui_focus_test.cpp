// Menu focus for gamepads and the keyboard: which controls take focus, how it moves, and that
// a control under a full-screen panel never takes it.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/focus.h"
#include "engine/ui/reachable.h"
#include "game/frontend/PanelSwitch.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

// A 3 x 2 grid of buttons on one canvas, a hold-to-act and a key-doubled control beside it, and
// a full-screen cover on a canvas above, off until a case turns it on.
struct FocusScene {
  Launch l;
  std::vector<Button*> grid;  // row by row: top-left, top-right, middle-left, ...
  Button* hold = nullptr;
  Button* keyed = nullptr;
  SceneObject* cover = nullptr;
  int clicks[6] = {};

  Button* button(SceneObject* parent, const std::string& name, Vec2 anchor) {
    SceneObject* o = l->create_object(name, parent);
    auto* r = o->add_component<UiRect>();
    r->anchor = anchor;
    o->add_component<Image>();
    return o->add_component<Button>();
  }

  FocusScene() {
    SceneObject* canvas = l->create_object("Canvas");
    canvas->add_component<Canvas>();
    canvas->add_component<UiRect>()->stretch = true;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 2; ++col)
        grid.push_back(button(canvas, "B" + std::to_string(row) + std::to_string(col),
                              Vec2(0.3f + 0.4f * static_cast<float>(col), 0.2f + 0.3f * static_cast<float>(row))));
    hold = button(canvas, "Hold", Vec2(0.5f, 0.9f));
    hold->onPress.push_back(ClickBinding{});
    keyed = button(canvas, "Keyed", Vec2(0.1f, 0.9f));
    keyed->key = "Escape";
    cover = l->create_object("Cover", nullptr, false);
    cover->add_component<Canvas>()->order = 10;
    cover->add_component<UiRect>()->stretch = true;
    cover->add_component<Image>()->color = Color(0, 0, 0, 0.9f);
    l->adopt(canvas);
    l->adopt(cover);
    l.frames(1);
  }
  std::string focused(Focus& f) {
    Button* b = f.current();
    return b ? b->object().name() : "none";
  }
};

SceneObject* l_menu(FocusScene& s) {
  SceneObject* o = s.l->create_object("Menu");
  o->add_component<PanelSwitch>();
  s.l->adopt(o);
  return o;
}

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

TEST(UiFocus, PressClicksTheFocusedControlAndBackFindsThePanelsBackControl) {
  FocusScene s;
  Focus f;
  World& w = s.l.world();
  // Each grid control shows a panel of its own through the menu's panel switch.
  SceneObject* menu = l_menu(s);
  std::vector<SceneObject*> panels;
  const OpInfo* show = w.registry().find("PanelSwitch")->op("Show");
  for (std::size_t i = 0; i < s.grid.size(); ++i) {
    panels.push_back(w.create_object("Panel" + std::to_string(i), nullptr, false));
    w.adopt(panels.back());
    ClickBinding b;
    b.target_object = menu;
    b.target = menu->get_component<PanelSwitch>();
    b.op = show;
    b.arg = ObjectRef(panels.back());
    s.grid[i]->onClick.push_back(b);
  }
  EXPECT_FALSE(f.press(w));  // a first press with no focus only shows it
  EXPECT_EQ(s.focused(f), "B00");
  EXPECT_FALSE(panels[0]->active_self());
  f.move(w, FocusMove::Right);
  EXPECT_TRUE(f.press(w));
  EXPECT_TRUE(panels[1]->active_self());
  EXPECT_FALSE(panels[0]->active_self());
  EXPECT_FALSE(f.back(w));   // no back control on this panel
  s.grid[3]->back = true;
  EXPECT_TRUE(f.back(w));
  EXPECT_TRUE(panels[3]->active_self());
  s.grid[3]->object().set_active(false);
  EXPECT_FALSE(f.back(w));   // a back control that is not shown is not pressed
}

}  // namespace
}  // namespace r20::test
