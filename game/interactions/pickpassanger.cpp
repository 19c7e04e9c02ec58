/*
 * Starts a pick-up on the player's entry: begin_pick_up freezes the vehicle, fills all three
 * fields and cuts the view, then the passengers walk.
 */
#include "game/interactions/pickpassanger.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void pickpassanger::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  begin_pick_up(world(), other.object(), "pickpassangers", passangers, dummycam, maincam);
  // Has to follow begin_pick_up, which fills the list.
  start_walking(passangers);
  object().set_active(false);
}

void pickpassanger::reflect(TypeBuilder<pickpassanger>& t) {
  t.field("passangers", &pickpassanger::passangers)
      .field("dummycam", &pickpassanger::dummycam)
      .field("maincam", &pickpassanger::maincam);
}

}  // namespace r20
