#pragma once
// A slow-motion zone: the player entering halves the game-time scale for 1 s of game time;
// a body tagged "timescale" restores normal speed at once.
#include "engine/core/component.h"

namespace r20 {

class Decrease_TimeScale final : public Behaviour {
  R20_COMPONENT(Decrease_TimeScale)
 public:
  void on_trigger_enter(Collider& other) override;
  Sequence wait();
};

}  // namespace r20
