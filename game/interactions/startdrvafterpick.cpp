/*
 * Closes a pick-up in two steps: picked passes the passengers, bus and cameras to end_pick_up,
 * then starts Fade to bring in the seated models behind a cover.
 */
#include "game/interactions/startdrvafterpick.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void startdrvafterpick::picked() {
  end_pick_up(world(), "pickpassangers", passangers, Bus, dummycam, maincam);
  start_sequence(Fade());
}

Sequence startdrvafterpick::Fade() {
  set_active(fade, true);
  co_await seconds(3.0f);
  // The models come on before the fade goes off; in the other order they would pop up in view.
  set_models_active(models, true);
  set_active(fade, false);
}

void startdrvafterpick::reflect(TypeBuilder<startdrvafterpick>& t) {
  t.field("passangers", &startdrvafterpick::passangers)
      .field("Bus", &startdrvafterpick::Bus)
      .field("dummycam", &startdrvafterpick::dummycam)
      .field("maincam", &startdrvafterpick::maincam)
      .field("fade", &startdrvafterpick::fade)
      .field("models", &startdrvafterpick::models)
      .op("picked", &startdrvafterpick::picked);
}

}  // namespace r20
