/*
 * Keeps a Text in step with the touch-button setting: on_create writes the first words, then
 * update polls the setting and calls show only on a change.
 */
#include "game/level/ControlsHint.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets.h"
#include "game/shell/PlayerSettings.h"

namespace r20 {

void ControlsHint::on_create() { show(PlayerSettings::of(world()).touch_buttons_shown()); }

void ControlsHint::update() {
  const bool buttons = PlayerSettings::of(world()).touch_buttons_shown();
  if (static_cast<int>(buttons) != shown_) show(buttons);
}

void ControlsHint::show(bool buttons) {
  // Recorded even when the object has no Text, so update does not call show again every frame.
  shown_ = buttons ? 1 : 0;
  if (Text* t = object().get_component<Text>()) t->text = buttons ? withButtons : keysOnly;
}

void ControlsHint::reflect(TypeBuilder<ControlsHint>& t) {
  t.field("withButtons", &ControlsHint::withButtons).field("keysOnly", &ControlsHint::keysOnly);
}

}  // namespace r20
