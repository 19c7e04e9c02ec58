#include "engine/ui/reachable.h"

#include <algorithm>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layout.h"

namespace r20 {

namespace {

// Pictures fainter than this are not drawn as covering anything (the window's hit test agrees).
constexpr float kSeeThrough = 0.05f;

// Walks the user interface in draw order on the screen as the window has it (a run without a
// window keeps 1280 x 720): a box that covers a control on the desktop may leave it free when
// the phone is held upright, and the other way round.
struct CoverWalk {
  const SceneObject* target;
  bool found = false;
  bool covered = false;
  UiRect::Box box{};

  static bool inside(const UiRect::Box& inner, const UiRect::Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
  }

  void walk(const SceneObject* o, const UiRect::Box& parent) {
    if (covered || !o->active_in_hierarchy()) return;
    const UiRect* rect = o->get_component<UiRect>();
    const UiRect::Box b = rect ? rect->layout(parent) : parent;
    if (o == target) {
      found = true;
      box = b;
      return;  // its children belong to the control
    }
    if (found)
      if (const Image* img = o->get_component<Image>(); img && img->live() && img->color.a > kSeeThrough && inside(box, b)) {
        covered = true;
        return;
      }
    const auto frames = child_frames(*o, b);
    for (std::size_t i = 0; i < o->children().size(); ++i) walk(o->children()[i], frames[i]);
  }
};

// "Return" and "Enter", "a" and "A" name the same key.
bool same_key(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const auto ka = key_from_name(a), kb = key_from_name(b);
  return ka && kb && *ka == *kb;
}

// Controls naming the key; inactive ones too when releasing, so that none stays held.
std::vector<Button*> keyed(World& world, std::string_view key_name, bool active_only) {
  std::vector<Button*> out;
  for (SceneObject* o : world.objects())
    if (!active_only || o->active_in_hierarchy())
      if (Button* b = o->get_component<Button>(); b && !b->key.empty() && same_key(b->key, key_name)) out.push_back(b);
  return out;
}

}  // namespace

bool reachable(const Button& button) {
  if (!button.live() || !button.interactable || !button.object().active_in_hierarchy()) return false;
  World& world = button.object().world();
  std::vector<const Canvas*> canvases;
  for (const SceneObject* o : world.objects())
    if (o->active_in_hierarchy())
      if (const Canvas* c = o->get_component<Canvas>(); c && c->live()) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
  CoverWalk w{&button.object()};
  const Screen& window = Screen::of(world);
  const UiRect::Box screen = ui_screen(window.width, window.height);
  for (const Canvas* c : canvases) w.walk(&c->object(), screen);
  return w.found && !w.covered;
}

void press_key_controls(World& world, std::string_view key_name) {
  for (Button* b : keyed(world, key_name, true))
    if (reachable(*b)) b->pointer_down();
}

void release_key_controls(World& world, std::string_view key_name) {
  for (Button* b : keyed(world, key_name, false)) {
    if (!b->held()) continue;
    b->pointer_up();
    // A panel that came up while the key was held takes the click away.
    if (reachable(*b)) b->click();
  }
}

}  // namespace r20
