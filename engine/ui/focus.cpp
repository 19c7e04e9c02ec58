/*
 * Moves a single button focus through the UI and turns key or pad commands into clicks. Movement
 * gathers the eligible buttons in layout order, picks one by order or by screen position, and
 * hands it to set(), which keeps the old and new buttons' focused flags in step. Pressing goes
 * through current(), which first drops a focus that is no longer eligible.
 */
#include "engine/ui/focus.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/world.h"
#include "engine/ui/reachable.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layout.h"

namespace r20 {

namespace {
// Buttons with their own key, onPress or onRelease binding are left out, so focus never lands on
// them.
bool focusable(const Button& b) {
  return b.key.empty() && b.onPress.empty() && b.onRelease.empty() && reachable(b);
}
void click(Button& b) {
  b.pointer_down();
  b.pointer_up();
  b.click();
}
}  // namespace

std::vector<Button*> Focus::candidates(const World& world) {
  std::vector<Button*> out;
  for (const UiPlacement& p : lay_out_ui(world))
    if (Button* b = p.object->get_component<Button>(); b && focusable(*b)) out.push_back(b);
  return out;
}

void Focus::set(Button* b) {
  if (Button* old = focused_.get()) old->set_focused(false);
  focused_ = b ? Ref<Button>(b) : Ref<Button>();
  if (b) b->set_focused(true);
}

void Focus::clear() { set(nullptr); }

// Eligibility is tested again here because a button can become unreachable after it was focused.
Button* Focus::current() {
  Button* b = focused_.get();
  if (b && !focusable(*b)) {
    set(nullptr);
    return nullptr;
  }
  return b;
}

bool Focus::move(World& world, FocusMove how) {
  const std::vector<Button*> all = candidates(world);
  if (all.empty()) {
    set(nullptr);
    return false;
  }
  Button* from = current();
  if (!from) {
    set(all.front());
    return true;
  }
  if (how == FocusMove::Next || how == FocusMove::Previous) {
    std::size_t i = 0;
    while (i < all.size() && all[i] != from) ++i;
    // Wraps at both ends: with three buttons, Next from 2 gives 3 % 3 = 0, and Previous from 0
    // gives 2 % 3 = 2.
    const std::size_t n = all.size();
    set(all[how == FocusMove::Next ? (i + 1) % n : (i + n - 1) % n]);
    return true;
  }
  // Spatial: the nearest control whose centre lies that way, straying sideways costing double.
  // Where the controls are on the screen as it is now: upright, a row may have become a column.
  const Screen& screen = Screen::of(world);
  std::unordered_map<const SceneObject*, UiRect::Box> boxes;
  for (const UiPlacement& p : lay_out_ui(world, screen.width, screen.height)) boxes[p.object] = p.box;
  auto centre = [&](const Button* b) {
    const UiRect::Box& r = boxes[&b->object()];
    return Vec2(r.x + r.w / 2, r.y + r.h / 2);
  };
  const Vec2 c0 = centre(from);
  const Vec2 dir = how == FocusMove::Up ? Vec2(0, -1) : how == FocusMove::Down ? Vec2(0, 1)
                   : how == FocusMove::Left ? Vec2(-1, 0) : Vec2(1, 0);
  Button* best = nullptr;
  float best_cost = std::numeric_limits<float>::max();
  for (Button* b : all) {
    if (b == from) continue;
    const Vec2 d = centre(b) - c0;
    const float along = d.x * dir.x + d.y * dir.y;
    // Drops controls behind, level with, or within one unit ahead of the start.
    if (along <= 1.0f) continue;
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // A control 100 ahead and 30 aside costs 160, so one 150 straight ahead wins.
    const float cost = along + 2.0f * across;
    if (cost < best_cost) best_cost = cost, best = b;
  }
  if (best) set(best);
  return best != nullptr;
}

bool Focus::press(World& world) {
  Button* b = current();
  if (!b) {
    move(world, FocusMove::Next);  // shows where the focus is; the next press presses
    return false;
  }
  click(*b);
  return true;
}

// Ignores the focus: the first eligible button in layout order marked back is clicked.
bool Focus::back(World& world) {
  for (Button* b : candidates(world))
    if (b->back) {
      click(*b);
      return true;
    }
  return false;
}

}  // namespace r20
