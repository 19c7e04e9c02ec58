#include "game/frontend/PanelSwitch.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

void PanelSwitch::Show(ObjectRef obj) {
  if (obj) obj->set_active(true);
}

void PanelSwitch::Hide(ObjectRef obj) {
  if (obj) obj->set_active(false);
}

void PanelSwitch::reflect(TypeBuilder<PanelSwitch>& t) {
  t.op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide);
}

}  // namespace r20
