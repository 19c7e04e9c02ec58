#pragma once
// Spins its object 3 degrees about its own z axis every displayed frame: faster at
// higher frame rates, and on through a pause.
#include "engine/core/component.h"

namespace r20 {

class rotate final : public Behaviour {
  R20_COMPONENT(rotate)
 public:
  void update() override;
};

}  // namespace r20
