/*
 * Switches the object passed in by a scene control, and registers both operations by name so that
 * scenes can call them.
 */
#include "game/frontend/PanelSwitch.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/scene_object.h"

namespace r20 {

void PanelSwitch::Show(ObjectRef obj) {
  set_active(obj, true);
}

void PanelSwitch::Hide(ObjectRef obj) {
  set_active(obj, false);
}

void PanelSwitch::reflect(TypeBuilder<PanelSwitch>& t) {
  t.op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide);
}

}  // namespace r20
