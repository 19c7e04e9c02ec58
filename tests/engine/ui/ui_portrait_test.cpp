// A rectangle's upright placement: it takes over, part by part, only while the window is taller
// than wide; it loads from scene files and a wrong one fails with its path; and controls hung
// from one corner shrink together, so that a row squeezed upright keeps its order and spacing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/loader.h"
#include "engine/ui/focus.h"
#include "engine/ui/reachable.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

// Loads a scene written here from a folder of its own (never into the game's assets).
void load_text(World& w, const std::string& file, const std::string& text) {
  const std::filesystem::path dir = temp_dir("ui-portrait");
  std::ofstream(dir / file) << text;
  struct Gone {
    std::filesystem::path p;
    ~Gone() { std::filesystem::remove_all(p); }
  } gone{dir};
  load_scene_file(w, dir / file);
}

UiRect::Box placed(World& w, const std::string& name, float width, float height) {
  for (const UiPlacement& p : lay_out_ui(w, width, height))
    if (p.object->name() == name) return p.box;
  ADD_FAILURE() << name << " not laid out at " << width << "x" << height;
  return UiRect::Box{0, 0, 0, 0};
}

// A full-screen canvas with a Back control that moves and grows upright, and one that only
// changes its size there.
const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect", "stretch": true}],
  "children": [
    {"name": "Back", "components": [{"type": "UiRect", "anchor": [0, 0], "offset": [110, 130], "size": [180, 60],
       "portrait": {"offset": [120, 52], "size": [200, 72]}}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Wide", "components": [{"type": "UiRect", "anchor": [0.5, 1], "pivot": [0.5, 1], "offset": [0, -20], "size": [320, 64],
       "portrait": {"size": [420, 100]}}, {"type": "Image"}]}]}]})";

TEST(UiPortrait, TakesOverOnlyWhileTheWindowIsUpright) {
  Launch l;
  load_text(l.world(), "portrait.json", kScene);
  l.frames(1);
  struct Case {
    float w, h;
    bool upright;
  };
  const Case cases[] = {{1280, 720, false}, {844, 390, false}, {1024, 768, false}, {800, 800, false},
                        {390, 844, true},   {360, 800, true},  {720, 1280, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const UiRect::Box screen = ui_screen(c.w, c.h);
    EXPECT_EQ(screen.upright, c.upright);
    const UiRect::Box back = placed(l.world(), "Back", c.w, c.h);
    const UiRect::Box wide = placed(l.world(), "Wide", c.w, c.h);
    if (c.upright) {
      EXPECT_FLOAT_EQ(back.x, 120 - 100);
      EXPECT_FLOAT_EQ(back.y, 52 - 36);
      EXPECT_FLOAT_EQ(back.w, 200);
      EXPECT_FLOAT_EQ(back.h, 72);
      // Only the size was given: the anchor, pivot and offset stay as in landscape.
      EXPECT_FLOAT_EQ(wide.w, 420);
      EXPECT_FLOAT_EQ(wide.h, 100);
      EXPECT_FLOAT_EQ(wide.x + wide.w / 2, screen.w / 2);
      EXPECT_FLOAT_EQ(wide.y + wide.h, screen.h - 20);
    } else {
      EXPECT_FLOAT_EQ(back.x, 110 - 90);
      EXPECT_FLOAT_EQ(back.y, 130 - 30);
      EXPECT_FLOAT_EQ(back.w, 180);
      EXPECT_FLOAT_EQ(wide.w, 320);
      EXPECT_FLOAT_EQ(wide.h, 64);
    }
  }
}

TEST(UiPortrait, AWrongPlacementFailsToLoadWithItsPath) {
  struct Bad {
    const char* portrait;
    const char* path;
    const char* expected;
  };
  const Bad cases[] = {
      {R"({"colour": [1, 1]})", "/portrait/colour", "only anchor, pivot, offset and size"},
      {R"({"size": [1, 2, 3]})", "/portrait/size", "[x, y]"},
      {R"([200, 72])", "/portrait", "\"anchor\""},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.portrait);
    Launch l;
    const std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "UiRect", "portrait": )") +
                              c.portrait + "}]}]}";
    try {
      load_text(l.world(), "bad.json", scene);
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
  }
}

// The driving controls' shape: two steering buttons from the bottom left corner, brake and
// throttle from the bottom right; upright, the inner two would collide.
struct CornerRow {
  Launch l;
  SceneObject* canvas = nullptr;
  void control(const std::string& name, Vec2 anchor, float offset_x, float width) {
    SceneObject* o = l->create_object(name, canvas);
    auto* r = o->add_component<UiRect>();
    r->anchor = anchor;
    r->pivot = anchor;
    r->offset = Vec2(offset_x, -110);
    r->size = Vec2(width, 140);
    o->add_component<Image>();
    o->add_component<Button>();
  }
  CornerRow() {
    canvas = l->create_object("Canvas");
    canvas->add_component<Canvas>();
    control("Left", {0, 1}, 110, 140);
    control("Right", {0, 1}, 270, 140);
    control("Brake", {1, 1}, -290, 150);
    control("Go", {1, 1}, -110, 160);
    l->adopt(canvas);
    l.frames(1);
  }
};

TEST(UiPortrait, ControlsFromOneCornerShrinkTogetherAndStayInOrder) {
  CornerRow row;
  const char* order[] = {"Left", "Right", "Brake", "Go"};
  for (const auto& size : {std::pair{390.0f, 844.0f}, std::pair{360.0f, 800.0f}}) {
    SCOPED_TRACE(std::to_string(size.first));
    float last_right = 0.0f;
    for (const char* name : order) {
      const UiRect::Box b = placed(row.l.world(), name, size.first, size.second);
      EXPECT_GE(b.x + 0.01f, last_right) << name << " runs into the control before it";
      last_right = b.x + b.w;
      EXPECT_GT(b.w * ui_scale(size.first, size.second), 55.0f) << name;  // still thumb-sized
    }
    EXPECT_LE(last_right, ui_screen(size.first, size.second).w + 0.01f);
    // The two from the left corner keep one size, as do the two from the right.
    EXPECT_FLOAT_EQ(placed(row.l.world(), "Left", size.first, size.second).s,
                    placed(row.l.world(), "Right", size.first, size.second).s);
    EXPECT_FLOAT_EQ(placed(row.l.world(), "Brake", size.first, size.second).s,
                    placed(row.l.world(), "Go", size.first, size.second).s);
  }
  // Landscape keeps the plain layout.
  for (const char* name : order) EXPECT_EQ(placed(row.l.world(), name, 844, 390).s, 1.0f) << name;
  EXPECT_FLOAT_EQ(placed(row.l.world(), "Right", 1280, 720).x, 270.0f);
}

// Three buttons side by side on the desktop that become a column upright, and a message box that
// covers the middle one only upright (it is narrower than the row but taller than the column's
// middle).
const char* kRowToColumn = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UiRect", "stretch": true}], "children": [
    {"name": "First", "components": [{"type": "UiRect", "offset": [-250, 0], "size": [220, 64],
       "portrait": {"offset": [0, -110], "size": [400, 88]}}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Second", "components": [{"type": "UiRect", "offset": [0, 0], "size": [220, 64],
       "portrait": {"offset": [0, 0], "size": [400, 88]}}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Third", "components": [{"type": "UiRect", "offset": [250, 0], "size": [220, 64],
       "portrait": {"offset": [0, 110], "size": [400, 88]}}, {"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Message", "active": false, "components": [{"type": "Canvas", "order": 5}, {"type": "UiRect", "stretch": true}],
   "children": [{"name": "Box", "components": [{"type": "UiRect", "size": [200, 100], "portrait": {"size": [500, 100]}},
     {"type": "Image", "color": [0, 0, 0, 1]}]}]}]})";

TEST(UiPortrait, FocusMovesAndCoveringFollowTheScreensShape) {
  Launch l;
  load_text(l.world(), "row.json", kRowToColumn);
  l.frames(1);
  World& w = l.world();
  auto button = [&](const char* name) { return w.find(name)->get_component<Button>(); };
  Screen& screen = Screen::of(w);
  struct Case {
    float w, h;
    FocusMove next;  // the way from First to Second
  };
  for (const Case& c : {Case{1280, 720, FocusMove::Right}, Case{390, 844, FocusMove::Down}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    screen.width = c.w, screen.height = c.h;
    Focus f;
    ASSERT_TRUE(f.move(w, FocusMove::Next));
    ASSERT_EQ(f.current(), button("First"));
    EXPECT_TRUE(f.move(w, c.next));
    EXPECT_EQ(f.current(), button("Second"));
    EXPECT_TRUE(f.move(w, c.next));
    EXPECT_EQ(f.current(), button("Third"));
    EXPECT_FALSE(f.move(w, c.next == FocusMove::Down ? FocusMove::Right : FocusMove::Down)) << "nothing lies that way";
  }
  // On the desktop the box is narrower than the middle button, which shows past its sides and
  // can be pressed; upright the box is 500 wide and covers it whole.
  w.find_any("Message")->set_active(true);
  screen.width = 1280, screen.height = 720;
  EXPECT_TRUE(reachable(*button("Second")));
  screen.width = 390, screen.height = 844;
  EXPECT_FALSE(reachable(*button("Second")));
  EXPECT_TRUE(reachable(*button("First")));
}

}  // namespace
}  // namespace r20::test
