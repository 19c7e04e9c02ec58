#include "game/interactions/startdrvafterpick.h"

#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void startdrvafterpick::picked() {
  passangers = find_all_tagged(world(), "pickpassangers");
  Bus = find_tagged(world(), "Player");
  // The bus is released once per figure: with nobody to pick up it stays frozen.
  for (const ObjectRef& p : passangers) {
    set_active(p, false);
    enable_component<Animator>(p, false);
    set_body_kinematic(Bus, false);
  }
  start_sequence(Fade());
  dummycam = find_tagged(world(), "dummycam");
  maincam = find_tagged(world(), "MainCamera");
  cut_to_main_camera(dummycam, maincam);
}

Sequence startdrvafterpick::Fade() {
  set_active(fade, true);
  co_await seconds(3.0f);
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
