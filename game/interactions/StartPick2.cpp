#include "game/interactions/StartPick2.h"

#include "engine/anim/animator.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void StartPick2::picked() {
  passangers = find_all_tagged(world(), "pickpassangers2");
  Bus = find_tagged(world(), "Player");
  for (const ObjectRef& p : passangers) {
    set_active(p, false);
    enable_component<Animator>(p, false);
    set_body_kinematic(Bus, false);
  }
  dummycam = find_tagged(world(), "dummycam");
  maincam = find_tagged(world(), "MainCamera");
  cut_to_main_camera(dummycam, maincam);
}

void StartPick2::reflect(TypeBuilder<StartPick2>& t) {
  t.field("passangers", &StartPick2::passangers)
      .field("Bus", &StartPick2::Bus)
      .field("dummycam", &StartPick2::dummycam)
      .field("maincam", &StartPick2::maincam)
      .op("picked", &StartPick2::picked);
}

}  // namespace r20
