#pragma once
// Gives the menu's bus a small turn, once, when it first appears.
#include "engine/core/component.h"

namespace r20 {

class Bus_Activation final : public Behaviour {
  R20_COMPONENT(Bus_Activation)
 public:
  void on_create() override;
};

}  // namespace r20
