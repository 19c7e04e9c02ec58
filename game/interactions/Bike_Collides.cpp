/*
 * Swaps the HUD for the failure panel when a "Track" object enters the trigger.
 */
#include "game/interactions/Bike_Collides.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void Bike_Collides::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Track")) return;
  set_active(GamePanal, false);
  set_active(FailPanal, true);
  // At 0.02, one second of scene time takes 50 real seconds.
  world().set_time_scale(0.02f);
}

void Bike_Collides::reflect(TypeBuilder<Bike_Collides>& t) {
  t.field("GamePanal", &Bike_Collides::GamePanal).field("FailPanal", &Bike_Collides::FailPanal);
}

}  // namespace r20
