#pragma once
// A wheel: 5 degrees about its own x axis every displayed frame.
#include "engine/core/component.h"

namespace r20 {

class tyrerotate final : public Behaviour {
  R20_COMPONENT(tyrerotate)
 public:
  void update() override;
};

}  // namespace r20
