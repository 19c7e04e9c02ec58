// Where anchored rectangles land on a desktop, a landscape phone and an upright phone window:
// controls stay finger-sized upright, anchors keep their sides, and a row laid out for the wide
// screen comes in whole rather than hanging off the edge.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

struct Px {
  float x, y, w, h;
};

// One full-screen canvas with a few anchored controls, and a panel holding a five-wide row.
struct AnchoredScene {
  Launch l;
  SceneObject* canvas = nullptr;

  AnchoredScene() : AnchoredScene([](AnchoredScene&) {}) {}

  SceneObject* rect(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
    SceneObject* o = l->create_object(name, parent);
    auto* r = o->add_component<UiRect>();
    r->anchor = anchor;
    r->pivot = pivot;
    r->offset = offset;
    r->size = size;
    o->add_component<Image>();
    return o;
  }

  // `more` adds objects under the canvas before the scene starts.
  template <class More>
  explicit AnchoredScene(More more) {
    canvas = l->create_object("Canvas");
    canvas->add_component<Canvas>();
    rect(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {340, 82});
    rect(canvas, "Back", {0, 0}, {0, 0}, {20, 20}, {180, 60});
    rect(canvas, "Coins", {1, 0}, {1, 0}, {-24, 16}, {240, 60});
    rect(canvas, "Go", {1, 1}, {1, 1}, {-20, -20}, {200, 120});
    more(*this);
    l->adopt(canvas);
    l.frames(1);
  }

  // The window pixels of an object at a window size, as the window draws it.
  Px at(const std::string& name, float w, float h) {
    const float scale = ui_scale(w, h);
    for (const UiPlacement& p : lay_out_ui(l.world(), w, h))
      if (p.object->name() == name) return Px{p.box.x * scale, p.box.y * scale, p.box.w * scale, p.box.h * scale};
    ADD_FAILURE() << name << " not laid out at " << w << "x" << h;
    return Px{0, 0, 0, 0};
  }
};

TEST(UiScale, LandscapeFitsTheWideLayoutAndPortraitTheUprightOne) {
  struct Case {
    float w, h, scale, ref_w, ref_h;
  } cases[] = {
      {1280, 720, 1.0f, 1280, 720},
      {2560, 1440, 2.0f, 1280, 720},
      {844, 390, 390.0f / 720.0f, 844 * 720.0f / 390.0f, 720},
      {390, 844, 390.0f / 720.0f, 720, 844 * 720.0f / 390.0f},
      {720, 2000, 1.0f, 720, 2000},   // a very tall window: the width decides
      {1000, 1000, 1000.0f / 1280.0f, 1280, 1280},  // square counts as landscape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_FLOAT_EQ(ui_scale(c.w, c.h), c.scale);
    const UiRect::Box s = ui_screen(c.w, c.h);
    EXPECT_FLOAT_EQ(s.w, c.ref_w);
    EXPECT_NEAR(s.h, c.ref_h, 0.01f);
  }
  EXPECT_FLOAT_EQ(ui_scale(0, 0), 1.0f);  // a minimised window never divides by zero
}

TEST(UiScale, AnchoredControlsAtThreeWindowSizes) {
  AnchoredScene s;
  struct Case {
    const char* name;
    float w, h;
    Px px;
  } cases[] = {
      // The desktop is the layout as written.
      {"Play", 1280, 720, {470, 319, 340, 82}},
      {"Back", 1280, 720, {20, 20, 180, 60}},
      {"Coins", 1280, 720, {1016, 16, 240, 60}},
      {"Go", 1280, 720, {1060, 580, 200, 120}},
      // A landscape phone: scaled by its height, edges anchored to its edges.
      {"Play", 844, 390, {422 - 170 * 0.5417f, 195 - 41 * 0.5417f, 340 * 0.5417f, 82 * 0.5417f}},
      {"Back", 844, 390, {20 * 0.5417f, 20 * 0.5417f, 180 * 0.5417f, 60 * 0.5417f}},
      {"Go", 844, 390, {844 - 220 * 0.5417f, 390 - 140 * 0.5417f, 200 * 0.5417f, 120 * 0.5417f}},
      // Upright: the same factor from the width, so Play is a thumb's height (44 px), and the
      // corners stay in their corners of the tall screen.
      {"Play", 390, 844, {195 - 170 * 0.5417f, 422 - 41 * 0.5417f, 340 * 0.5417f, 82 * 0.5417f}},
      {"Coins", 390, 844, {390 - 264 * 0.5417f, 16 * 0.5417f, 240 * 0.5417f, 60 * 0.5417f}},
      {"Go", 390, 844, {390 - 220 * 0.5417f, 844 - 140 * 0.5417f, 200 * 0.5417f, 120 * 0.5417f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    const Px p = s.at(c.name, c.w, c.h);
    EXPECT_NEAR(p.x, c.px.x, 0.5f);
    EXPECT_NEAR(p.y, c.px.y, 0.5f);
    EXPECT_NEAR(p.w, c.px.w, 0.5f);
    EXPECT_NEAR(p.h, c.px.h, 0.5f);
  }
  EXPECT_GE(s.at("Play", 390, 844).h, 44.0f);
}

TEST(UiScale, AWideRowComesInWholeOnAnUprightScreen) {
  // A full-screen panel with a backdrop and five 180-wide buttons 210 apart: 1020 wide in all.
  AnchoredScene s([](AnchoredScene& a) {
    SceneObject* panel = a.l->create_object("Panel", a.canvas);
    panel->add_component<UiRect>()->stretch = true;
    a.rect(panel, "Backdrop", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1070, 340});
    for (int i = 0; i < 5; ++i)
      a.rect(panel, "Cell" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {-420.0f + 210.0f * static_cast<float>(i), 0}, {180, 130});
  });

  // On the desktop nothing moves or shrinks.
  EXPECT_NEAR(s.at("Cell0", 1280, 720).x, 640 - 510, 0.5f);
  EXPECT_NEAR(s.at("Cell4", 1280, 720).w, 180, 0.5f);
  for (const UiPlacement& p : lay_out_ui(s.l.world(), 1280, 720)) EXPECT_EQ(p.box.s, 1.0f) << p.object->name();

  // Upright, the backdrop and every cell shrink by one factor to the screen's width, in order
  // and evenly spaced, none off the screen.
  const Px back = s.at("Backdrop", 390, 844);
  EXPECT_NEAR(back.x, 0, 0.5f);
  EXPECT_NEAR(back.w, 390, 0.5f);
  float last_right = 0;
  for (int i = 0; i < 5; ++i) {
    const Px c = s.at("Cell" + std::to_string(i), 390, 844);
    EXPECT_GE(c.x, last_right);
    EXPECT_LE(c.x + c.w, 390.5f);
    EXPECT_NEAR(c.w, 180 * 390.0f / 1070.0f, 0.5f);
    last_right = c.x + c.w;
  }
  // Controls outside the panel keep their own size.
  EXPECT_NEAR(s.at("Play", 390, 844).h, 82 * 0.5417f, 0.5f);
}

TEST(UiScale, ControlsApartOnTheDesktopDoNotOverlapUpright) {
  // A bottom row: one control on the left edge, one in the middle; 36 px apart on the desktop,
  // they would overlap by 244 on a 720-wide screen.
  AnchoredScene s([](AnchoredScene& a) {
    SceneObject* panel = a.l->create_object("Panel", a.canvas);
    panel->add_component<UiRect>()->stretch = true;
    a.rect(panel, "Shop", {0, 1}, {0, 1}, {24, -24}, {420, 150});
    a.rect(panel, "Select", {0.5f, 1}, {0.5f, 1}, {0, -32}, {320, 76});
  });
  EXPECT_NEAR(s.at("Shop", 1280, 720).w, 420, 0.5f);
  const Px shop = s.at("Shop", 390, 844), select = s.at("Select", 390, 844);
  // The row shrinks just enough for the two to meet, no further.
  EXPECT_NEAR(shop.x + shop.w, select.x, 0.5f);
  EXPECT_GE(shop.x, 0.0f);
  EXPECT_NEAR(select.h, 76 * 0.5417f * 360.0f / 604.0f, 0.5f);
}

TEST(UiScale, ALabelHangingOverTheEdgeSlidesIn) {
  // A wide title anchored a quarter of the way in: on the desktop it starts at 20 px.
  AnchoredScene s([](AnchoredScene& a) {
    auto* r = a.l->create_object("Title", a.canvas)->add_component<UiRect>();
    r->anchor = {0.25f, 0.2f};
    r->size = {600, 100};
  });
  EXPECT_NEAR(s.at("Title", 1280, 720).x, 20, 0.5f);
  const Px upright = s.at("Title", 390, 844);
  EXPECT_NEAR(upright.x, 0, 0.5f);
  EXPECT_NEAR(upright.w, 600 * 0.5417f, 0.5f);
  // It does not shrink the controls beside it.
  EXPECT_NEAR(s.at("Play", 390, 844).h, 82 * 0.5417f, 0.5f);
}

}  // namespace
}  // namespace r20::test
