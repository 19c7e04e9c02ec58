#pragma once
// Yielding traffic: while the player's vehicle is in the zone in front of a traffic vehicle,
// the vehicle honks once and waits; it drives on the moment the player leaves. `walk` tells the
// wheels (rotatetyre) whether the vehicle is driving.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class avoidtrafic final : public Behaviour {
  R20_COMPONENT(avoidtrafic)
 public:
  ObjectRef car;   // the traffic vehicle, with its path mover
  ObjectRef horn;  // found by name when the player arrives
  bool walk = true;

  void on_start() override;
  void on_trigger_enter(Collider& other) override;
  void on_trigger_exit(Collider& other) override;
  void stop1();
  void play1();
};

}  // namespace r20
