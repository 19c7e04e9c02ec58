#pragma once
// Braking traffic: while the player's vehicle is inside the trigger volume of any traffic
// vehicle with this script, every one of them stands (the flag is shared); when the player
// leaves a volume, that vehicle drives on 5 s later.
//
// The shared flag lives for the whole run, but it only ever means "the player is inside a
// braking volume of the scene now running": a flag left set when a level ended with the player
// inside a volume (a crash, a restart) is cleared as soon as the next scene's braking traffic or
// wheels look at it, so traffic no longer stands still at the start of the next level.
#include "engine/core/component.h"
#include "game/shell/shared_state.h"

namespace r20 {

class World;

class BreakONBusColision final : public Behaviour {
  R20_COMPONENT(BreakONBusColision)
 public:
  static inline bool& IsCarStop = shared::IsCarStop;

  // IsCarStop as it holds for the scene now running (see above).
  static bool car_stop(const World& world);

  void on_create() override;
  void on_trigger_enter(Collider& other) override;
  void on_trigger_exit(Collider& other) override;
  void update() override;
  Sequence ResumeCar();

 private:
  void pause_car();
  static int stop_load_;  // World::scene_loads() when IsCarStop was last set
};

}  // namespace r20
