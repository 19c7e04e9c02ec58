#pragma once
// Checks of a panel as the window lays it out: on the desktop exactly the plain anchor layout,
// and held upright on a phone every control the player can press on the screen, finger-sized and
// clear of the others, with no lettering running into other lettering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/reachable.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"

namespace r20::test {

inline std::vector<const Button*> pressable(World& w) {
  std::vector<const Button*> out;
  for (SceneObject* o : w.objects())
    if (Button* b = o->get_component<Button>(); b && reachable(*b)) out.push_back(b);
  return out;
}

inline bool within(const SceneObject* inner, const SceneObject* outer) {
  for (const SceneObject* p = inner; p; p = p->parent())
    if (p == outer) return true;
  return false;
}

inline bool overlap(const UiRect::Box& a, const UiRect::Box& b) {
  return a.x + 0.5f < b.x + b.w && b.x + 0.5f < a.x + a.w && a.y + 0.5f < b.y + b.h && b.y + 0.5f < a.y + a.h;
}

// At 1280 x 720 every placement is exactly its anchor, offset and size, nothing shrunk (but for
// a label wider than the box it sits in, which narrows to it on every screen).
inline void expect_plain_desktop_layout(World& w) {
  std::unordered_map<const SceneObject*, UiRect::Box> boxes;
  for (const UiPlacement& u : lay_out_ui(w, 1280, 720)) {
    boxes[u.object] = u.box;
    EXPECT_FALSE(u.box.upright) << u.object->name();
    const UiRect* r = u.object->get_component<UiRect>();
    auto parent = u.object->parent() ? boxes.find(u.object->parent()) : boxes.end();
    const bool label = !u.object->get_component<Image>() && !u.object->get_component<Button>();
    if (label && r && !r->stretch && parent != boxes.end() && r->size.x > parent->second.w + 0.5f) continue;
    EXPECT_EQ(u.box.s, 1.0f) << u.object->name();
    if (!r || r->stretch || parent == boxes.end()) continue;
    const UiRect::Box& b = parent->second;
    EXPECT_FLOAT_EQ(u.box.x, b.x + r->anchor.x * b.w + r->offset.x - r->pivot.x * r->size.x) << u.object->name();
    EXPECT_FLOAT_EQ(u.box.y, b.y + r->anchor.y * b.h + r->offset.y - r->pivot.y * r->size.y) << u.object->name();
    EXPECT_FLOAT_EQ(u.box.w, r->size.x) << u.object->name();
    EXPECT_FLOAT_EQ(u.box.h, r->size.y) << u.object->name();
  }
}

// Where a label's letters land, estimated from its font size (DejaVu's capitals are about 0.75
// of the size tall, a line 1.17, an average letter 0.6 wide), wrapped at its box's width as the
// window wraps it, centred or aligned in the box as drawn.
inline UiRect::Box lettering(const Text& t, const UiRect::Box& box) {
  const float size = t.fontSize * box.s;
  const float one_line = static_cast<float>(t.text.size()) * 0.6f * size;
  const float lines = std::max(1.0f, std::ceil(one_line / std::max(box.w, 1.0f)));
  const float w = std::min(one_line, box.w), h = 0.75f * size + (lines - 1.0f) * 1.17f * size;
  const float x = t.alignment == 0 ? box.x : t.alignment == 2 ? box.x + box.w - w : box.x + (box.w - w) / 2;
  return UiRect::Box{x, box.y + (box.h - h) / 2, w, h};
}

struct UprightNeeds {
  float width = 390, height = 844;
  float main_px = 40;   // the panel's main actions (named in `main`)
  float other_px = 32;  // every other control
  std::set<std::string> main;
};

inline void expect_upright_fit(World& w, const UprightNeeds& n) {
  const float scale = ui_scale(n.width, n.height);
  const std::vector<UiPlacement> placed = lay_out_ui(w, n.width, n.height);
  std::unordered_map<const SceneObject*, std::size_t> order;
  for (std::size_t i = 0; i < placed.size(); ++i) order[placed[i].object] = i;
  auto box = [&](const SceneObject* o) { return placed[order.at(o)].box; };
  // Drawn after `under`, outside it, with `on` standing on it: what a finger meets there first.
  auto lifted = [&](const SceneObject* under, const SceneObject* on) {
    for (std::size_t j = order.at(under) + 1; j < placed.size(); ++j) {
      const Image* img = placed[j].object->get_component<Image>();
      const UiRect::Box& c = placed[j].box;
      const UiRect::Box b = box(on);
      if (img && img->live() && img->color.a > 0.05f && !within(under, placed[j].object) && b.x >= c.x &&
          b.y >= c.y && b.x + b.w <= c.x + c.w && b.y + b.h <= c.y + c.h)
        return true;
    }
    return false;
  };
  // What the player can press depends on the screen's shape (a box may cover more upright).
  Screen& screen = Screen::of(w);
  const float was_w = screen.width, was_h = screen.height;
  screen.width = n.width, screen.height = n.height;
  const auto buttons = pressable(w);
  screen.width = was_w, screen.height = was_h;
  ASSERT_FALSE(buttons.empty());
  for (const Button* b : buttons) {
    const UiRect::Box x = box(&b->object());
    const std::string name = b->object().name();
    EXPECT_GE(x.x * scale, -0.5f) << name;
    EXPECT_LE((x.x + x.w) * scale, n.width + 0.5f) << name;
    EXPECT_GE(x.y * scale, -0.5f) << name;
    EXPECT_LE((x.y + x.h) * scale, n.height + 0.5f) << name;
    EXPECT_GE(x.h * scale, n.main.count(name) ? n.main_px : n.other_px) << name;
    for (const Button* o : buttons) {
      const SceneObject *a = &b->object(), *c = &o->object();
      if (o == b || within(c, a) || within(a, c)) continue;
      if (order.at(a) < order.at(c) ? lifted(a, c) : lifted(c, a)) continue;
      EXPECT_FALSE(overlap(x, box(c))) << name << " overlaps " << c->name();
    }
  }
  for (const std::string& m : n.main) {
    const bool shown = std::any_of(buttons.begin(), buttons.end(), [&](const Button* b) { return b->object().name() == m; });
    EXPECT_TRUE(shown) << m << " is not there to press";
  }
  // Lettering that shows (not wholly under a picture drawn later) has no control drawn over part
  // of it, and runs into no other lettering.
  std::vector<std::pair<const SceneObject*, UiRect::Box>> letters;
  // A control on a box (a message, a pop-up) that itself was drawn over the lettering.
  auto on_box_over = [&](std::size_t control, std::size_t text) {
    for (const SceneObject* p = placed[control].object->parent(); p; p = p->parent()) {
      const Image* img = p->get_component<Image>();
      auto at = order.find(p);
      if (img && img->live() && img->color.a > 0.05f && at != order.end() && at->second > text &&
          !within(placed[text].object, p))
        return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Text* t = placed[i].object->get_component<Text>();
    if (!t || !t->live() || t->text.empty()) continue;
    const UiRect::Box ink = lettering(*t, placed[i].box);
    const SceneObject* cut = nullptr;
    bool covered = false;
    for (std::size_t j = i + 1; j < placed.size() && !covered; ++j) {
      const Image* img = placed[j].object->get_component<Image>();
      const UiRect::Box& c = placed[j].box;
      if (!img || !img->live() || img->color.a <= 0.05f || within(placed[i].object, placed[j].object)) continue;
      covered = ink.x >= c.x && ink.y >= c.y && ink.x + ink.w <= c.x + c.w && ink.y + ink.h <= c.y + c.h;
      if (!covered && !cut && placed[j].object->get_component<Button>() && overlap(ink, c) && !on_box_over(j, i))
        cut = placed[j].object;
    }
    if (covered) continue;
    EXPECT_EQ(cut, nullptr) << "\"" << t->text << "\" is partly under " << (cut ? cut->name() : "");
    letters.emplace_back(placed[i].object, ink);
  }
  for (std::size_t i = 0; i < letters.size(); ++i)
    for (std::size_t j = i + 1; j < letters.size(); ++j)
      EXPECT_FALSE(overlap(letters[i].second, letters[j].second))
          << "\"" << letters[i].first->get_component<Text>()->text << "\" runs into \""
          << letters[j].first->get_component<Text>()->text << "\"";
}

}  // namespace r20::test
