#pragma once
// A braking traffic vehicle's wheel: 5 degrees about its own x axis every displayed frame, except
// while the player holds the braking traffic (BreakONBusColision's shared flag).
#include "engine/core/component.h"

namespace r20 {

class TyreRotation final : public Behaviour {
  R20_COMPONENT(TyreRotation)
 public:
  void update() override;
};

}  // namespace r20
