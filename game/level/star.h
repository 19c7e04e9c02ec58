#pragma once
// A collectible star: gone when the player touches it (not counted, not paid).
#include "engine/core/component.h"

namespace r20 {

class star final : public Behaviour {
  R20_COMPONENT(star)
 public:
  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
