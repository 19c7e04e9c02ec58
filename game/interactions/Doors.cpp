/*
 * Plays the opening animation on every entry, and the closing one only while opendoor is set.
 */
#include "game/interactions/Doors.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace r20 {

void Doors::on_start() { opendoor = false; }

void Doors::on_trigger_enter(Collider& other) {
  if (other.object().compare_tag("player")) opendoor = true;
  if (Animator* a = animater.get()) a->Play("Door22");
}

void Doors::on_trigger_exit(Collider&) {
  if (!opendoor) return;
  // Cleared so that one opening gives one close; the leaving body's tag is not checked.
  opendoor = false;
  if (Animator* a = animater.get()) a->Play("door22close");
}

void Doors::reflect(TypeBuilder<Doors>& t) {
  t.field("opendoor", &Doors::opendoor).field("animater", &Doors::animater);
}

}  // namespace r20
