#pragma once
// A prop resting in the air (kinematic, no gravity) that starts to fall when the player's
// vehicle touches it, and reacts to physics from then on.
#include "engine/core/component.h"

namespace r20 {

class hitbox final : public Behaviour {
  R20_COMPONENT(hitbox)
 public:
  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
