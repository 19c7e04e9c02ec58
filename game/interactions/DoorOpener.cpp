/*
 * Plays the opening animation when something tagged "Player" enters the trigger.
 */
#include "game/interactions/DoorOpener.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace r20 {

// Replaces any animator the scene wired into Door with the object's own.
void DoorOpener::on_start() { Door = object().get_component<Animator>(); }

void DoorOpener::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  if (Animator* a = Door.get()) a->Play("DoorOpening");
}

void DoorOpener::reflect(TypeBuilder<DoorOpener>& t) { t.field("Door", &DoorOpener::Door); }

}  // namespace r20
