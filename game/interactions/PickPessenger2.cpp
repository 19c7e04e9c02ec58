/*
 * Runs the whole start of a pick-up on the player's entry: begin_pick_up freezes the vehicle,
 * fills the passenger and camera fields and cuts the view, then the door and the walkers are set
 * going.
 */
#include "game/interactions/PickPessenger2.h"

#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void PickPessenger2::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  begin_pick_up(world(), other.object(), "pickpassangers2", passangers, dummycam, maincam);
  // Replaces whatever the scene wired into door.
  door = find_tagged(world(), "door3");
  enable_component<Animator>(door, true);
  // Needs the list that begin_pick_up has just filled.
  start_walking(passangers);
  object().set_active(false);
}

void PickPessenger2::reflect(TypeBuilder<PickPessenger2>& t) {
  t.field("passangers", &PickPessenger2::passangers)
      .field("dummycam", &PickPessenger2::dummycam)
      .field("maincam", &PickPessenger2::maincam)
      .field("door", &PickPessenger2::door);
}

}  // namespace r20
