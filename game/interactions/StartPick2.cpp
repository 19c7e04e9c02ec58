/*
 * Passes its fields to end_pick_up, which looks up the passengers, the bus and both cameras afresh
 * by tag, so handles wired in the scene are replaced before they are used.
 */
#include "game/interactions/StartPick2.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void StartPick2::picked() {
  end_pick_up(world(), "pickpassangers2", passangers, Bus, dummycam, maincam);
}

void StartPick2::reflect(TypeBuilder<StartPick2>& t) {
  t.field("passangers", &StartPick2::passangers)
      .field("Bus", &StartPick2::Bus)
      .field("dummycam", &StartPick2::dummycam)
      .field("maincam", &StartPick2::maincam)
      .op("picked", &StartPick2::picked);
}

}  // namespace r20
