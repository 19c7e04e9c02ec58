// Gamepad and keyboard focus on the game's menu: a press works the focused control, which shows
// its panel through the menu's panel switch, and Back finds that panel's back control.
#include <gtest/gtest.h>

#include "engine/ui/focus.h"
#include "game/frontend/PanelSwitch.h"
#include "tests/engine/ui/focus_scene.h"

namespace r20::test {
namespace {

SceneObject* l_menu(FocusScene& s) {
  SceneObject* o = s.l->create_object("Menu");
  o->add_component<PanelSwitch>();
  s.l->adopt(o);
  return o;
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
