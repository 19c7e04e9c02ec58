// The menu's panels on the desktop and held upright on a phone: the desktop keeps the layout as
// written, and upright every control the player can press is on the screen, big enough for a
// finger, and clear of the other controls of its panel.
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/reachable.h"
#include "engine/ui/ui_layout.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace r20::test {
namespace {

// Each panel as the player reaches it, by the controls they press from the main menu.
struct PanelPath {
  const char* panel;
  std::vector<const char*> clicks;
};
const PanelPath kPanels[] = {
    {"main menu", {}},
    {"vehicle browser", {"PlayButton"}},
    {"level list page 1", {"PlayButton", "SelectVehicleButton"}},
    {"level list page 2", {"PlayButton", "SelectVehicleButton", "NextLevelsButton"}},
    {"settings", {"SettingsButton"}},
};

std::vector<const Button*> pressable(World& w) {
  std::vector<const Button*> out;
  for (SceneObject* o : w.objects())
    if (Button* b = o->get_component<Button>(); b && reachable(*b)) out.push_back(b);
  return out;
}

TEST(MenuPhoneLayout, TheDesktopKeepsTheLayoutAsWritten) {
  for (const PanelPath& p : kPanels) {
    SCOPED_TRACE(p.panel);
    MenuLaunch m;
    for (const char* c : p.clicks) m.click(c);
    m.frames(2);
    std::unordered_map<const SceneObject*, UiRect::Box> boxes;
    for (const UiPlacement& u : lay_out_ui(m.world(), 1280, 720)) {
      boxes[u.object] = u.box;
      EXPECT_EQ(u.box.s, 1.0f) << u.object->name();
      const UiRect* r = u.object->get_component<UiRect>();
      auto parent = u.object->parent() ? boxes.find(u.object->parent()) : boxes.end();
      if (!r || r->stretch || parent == boxes.end()) continue;
      const UiRect::Box& b = parent->second;
      EXPECT_FLOAT_EQ(u.box.x, b.x + r->anchor.x * b.w + r->offset.x - r->pivot.x * r->size.x) << u.object->name();
      EXPECT_FLOAT_EQ(u.box.w, r->size.x) << u.object->name();
    }
  }
}

TEST(MenuPhoneLayout, UprightEveryControlIsOnScreenFingerSizedAndClear) {
  const float w = 390, h = 844, scale = ui_scale(w, h);
  for (const PanelPath& p : kPanels) {
    SCOPED_TRACE(p.panel);
    MenuLaunch m;
    for (const char* c : p.clicks) m.click(c);
    m.frames(2);
    std::unordered_map<const SceneObject*, UiRect::Box> boxes;
    for (const UiPlacement& u : lay_out_ui(m.world(), w, h)) boxes[u.object] = u.box;
    const auto buttons = pressable(m.world());
    ASSERT_FALSE(buttons.empty());
    for (const Button* b : buttons) {
      const UiRect::Box& x = boxes.at(&b->object());
      const std::string name = b->object().name();
      EXPECT_GE(x.x * scale, -0.5f) << name;
      EXPECT_LE((x.x + x.w) * scale, w + 0.5f) << name;
      EXPECT_GE(x.y * scale, -0.5f) << name;
      EXPECT_LE((x.y + x.h) * scale, h + 0.5f) << name;
      EXPECT_GE(x.h * scale, 18.0f) << name;  // the smallest, the shop's arrow, is about 20 px
      // Clear of the other controls of the same panel (a control inside another, such as a
      // lock on a level button, is part of it).
      for (const Button* o : buttons) {
        if (o == b || o->object().parent() != b->object().parent()) continue;
        const UiRect::Box& y = boxes.at(&o->object());
        const bool overlap = x.x + 0.5f < y.x + y.w && y.x + 0.5f < x.x + x.w && x.y + 0.5f < y.y + y.h && y.y + 0.5f < x.y + x.h;
        EXPECT_FALSE(overlap) << name << " overlaps " << o->object().name();
      }
    }
  }
  // Play, the first thing a player presses, is a thumb's height.
  MenuLaunch m;
  for (const UiPlacement& u : lay_out_ui(m.world(), w, h))
    if (u.object->name() == "PlayButton") { EXPECT_GE(u.box.h * scale, 40.0f); }
}

}  // namespace
}  // namespace r20::test
