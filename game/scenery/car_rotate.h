#pragma once
// Turns its object 20 degrees per second of game time about its own y axis; it stands
// while the game is paused.
#include "engine/core/component.h"

namespace r20 {

class car_rotate final : public Behaviour {
  R20_COMPONENT(car_rotate)
 public:
  void update() override;
};

}  // namespace r20
