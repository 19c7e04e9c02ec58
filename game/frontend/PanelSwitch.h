#pragma once
// A scene helper for controls that open a panel no script opens (the quit panel, the promo
// panels): Show and Hide take the object to switch.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class PanelSwitch final : public Behaviour {
  R20_COMPONENT(PanelSwitch)
 public:
  void Show(ObjectRef obj);
  void Hide(ObjectRef obj);
};

}  // namespace r20
