/*
 * Pauses this vehicle's PathMover in every update while the shared stop flag holds. Entering a
 * trigger raises the flag and stamps it with the scene-load count, and car_stop drops a flag whose
 * stamp differs. Leaving clears it and starts the delayed restart.
 */
#include "game/interactions/BreakONBusColision.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "packages/pathmover/path_mover.h"

namespace r20 {

int BreakONBusColision::stop_load_ = 0;

bool BreakONBusColision::car_stop(const World& world) {
  if (IsCarStop && stop_load_ != world.scene_loads()) IsCarStop = false;
  return IsCarStop;
}

// Called for its side effect alone: clearing a leftover flag.
void BreakONBusColision::on_create() { car_stop(world()); }

void BreakONBusColision::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  IsCarStop = true;
  stop_load_ = world().scene_loads();
}

void BreakONBusColision::update() {
  if (car_stop(world())) pause_car();
}

void BreakONBusColision::on_trigger_exit(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // With the flag still set, the next update after Resume would pause the mover again.
  start_sequence(ResumeCar());
  IsCarStop = false;
}

// Only this vehicle drives on; others stopped through the shared flag wait for their own exit.
Sequence BreakONBusColision::ResumeCar() {
  co_await seconds(5.0f);
  if (PathMover* m = object().get_component<PathMover>()) m->Resume();
}

void BreakONBusColision::pause_car() {
  if (PathMover* m = object().get_component<PathMover>()) m->Pause(0.0f);
}

void BreakONBusColision::reflect(TypeBuilder<BreakONBusColision>& t) {
  t.static_field("IsCarStop", &BreakONBusColision::IsCarStop, false)
      .on_launch([] { stop_load_ = 0; });
}

}  // namespace r20
