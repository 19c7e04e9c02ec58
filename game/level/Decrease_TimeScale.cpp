#include "game/level/Decrease_TimeScale.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace r20 {

void Decrease_TimeScale::on_trigger_enter(Collider& other) {
  if (other.object().compare_tag("Player")) start_sequence(wait());
  if (other.object().compare_tag("timescale")) world().set_time_scale(1.0f);
}

// Each entry runs its own slow motion; whichever ends last leaves the scale at 1.
Sequence Decrease_TimeScale::wait() {
  world().set_time_scale(0.5f);
  co_await seconds(1.0f);
  world().set_time_scale(1.0f);
}

void Decrease_TimeScale::reflect(TypeBuilder<Decrease_TimeScale>& t) { t.op("wait", &Decrease_TimeScale::wait); }

}  // namespace r20
