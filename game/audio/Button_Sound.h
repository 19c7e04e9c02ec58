#pragma once
// On a control: clicks on press through the scene's one "Button_Sound" object, so a single
// click source serves every control.
#include "engine/core/component.h"

namespace r20 {

class Button_Sound final : public Behaviour {
  R20_COMPONENT(Button_Sound)
 public:
  void on_pointer_down() override { OnPointerDown(); }
  void on_pointer_up() override { OnPointerUp(); }
  void OnPointerDown();
  void OnPointerUp() {}
};

}  // namespace r20
