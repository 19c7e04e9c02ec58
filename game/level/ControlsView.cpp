/*
 * Mirrors the touch-button setting onto a list of objects, polled in update and applied on a
 * change.
 */
#include "game/level/ControlsView.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "game/shell/PlayerSettings.h"

namespace r20 {

// Applies the setting without comparing, since shown_ starts as true whatever state the objects
// are in.
void ControlsView::on_create() { show(PlayerSettings::of(world()).touch_buttons_shown()); }

void ControlsView::update() {
  const bool wanted = PlayerSettings::of(world()).touch_buttons_shown();
  if (wanted != shown_) show(wanted);
}

void ControlsView::show(bool shown) {
  shown_ = shown;
  for (const ObjectRef& b : buttons)
    set_active(b, shown);
}

void ControlsView::reflect(TypeBuilder<ControlsView>& t) { t.field("buttons", &ControlsView::buttons); }

}  // namespace r20
