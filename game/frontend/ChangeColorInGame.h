#pragma once
// On a vehicle body in the gameplay scene: paints it with the colour chosen in the menu.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Renderer;

class ChangeColorInGame final : public Behaviour {
  R20_COMPONENT(ChangeColorInGame)
 public:
  Ref<Renderer> CarBodyColor;

  void on_create() override;
};

}  // namespace r20
