/*
 * Handles two separate events: contact with a "downplayer" object swaps the figures, shows
 * fail_penal and stops game time, while the P key replaces the box with an instance of its prefab.
 */
#include "game/interactions/boxhit.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/scene/loader.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void boxhit::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("downplayer")) return;
  set_active(player1, false);
  set_active(player2, true);
  set_active(fail_penal, true);
  if (AudioSource* s = playerdownsound.get()) s->play();
  // Nothing in this class sets the time scale back.
  world().set_time_scale(0.0f);
}

void boxhit::update() {
  if (!world().input().key_down(Key::P)) return;
  // Spawned before the box is destroyed, because it takes over the box's pose; without a prefab
  // the box just disappears.
  if (ragdoll) instantiate(world(), *ragdoll, object().position(), object().rotation());
  world().destroy(&object());
}

void boxhit::reflect(TypeBuilder<boxhit>& t) {
  t.field("player1", &boxhit::player1)
      .field("player2", &boxhit::player2)
      .field("fail_penal", &boxhit::fail_penal)
      .field("ragdoll", &boxhit::ragdoll)
      .field("playerdownsound", &boxhit::playerdownsound);
}

}  // namespace r20
