/*
 * Sets the animator's "open" flag when a "Player" object enters the trigger; the sequence clears
 * it again.
 */
#include "game/interactions/Gate_open.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace r20 {

void Gate_open::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  if (Animator* a = anim.get()) a->SetBool("open", true);
  // The string is the name under which reflect registers OpenGate, so the two must match.
  start_sequence("OpenGate");
}

Sequence Gate_open::OpenGate() {
  co_await seconds(8.0f);
  if (Animator* a = anim.get()) a->SetBool("open", false);
}

void Gate_open::reflect(TypeBuilder<Gate_open>& t) {
  t.field("anim", &Gate_open::anim).op("OpenGate", &Gate_open::OpenGate);
}

}  // namespace r20
