#include "engine/ui/reachable.h"

#include "engine/ui/ui_layout.h"

namespace r20 {

namespace {
bool ancestor_of(const SceneObject* a, const SceneObject* o) {
  for (const SceneObject* p = o; p; p = p->parent())
    if (p == a) return true;
  return false;
}
}  // namespace

bool reachable(const Button& button) {
  const SceneObject& me = button.object();
  if (!button.live() || !button.interactable || !me.active_in_hierarchy()) return false;
  const std::vector<UiPlacement> ui = lay_out_ui(me.world());
  const UiRect::Box screen = ui_screen(1280.0f, 720.0f);
  bool drawn = false;
  for (const UiPlacement& p : ui) {
    if (p.object == &me) {
      drawn = true;
      continue;
    }
    if (!drawn || ancestor_of(p.object, &me)) continue;
    const Image* img = p.object->get_component<Image>();
    const bool full = p.box.x <= screen.x + 1 && p.box.y <= screen.y + 1 && p.box.x + p.box.w >= screen.w - 1 &&
                      p.box.y + p.box.h >= screen.h - 1;
    if (full && img && img->live() && img->color.a > 0.05f) return false;
  }
  return drawn;  // a control on no canvas is never drawn, so never pressed
}

}  // namespace r20
