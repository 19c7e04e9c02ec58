/*
 * Starts an 8 s sequence when an object tagged "Start" enters; the sequence ends without changing
 * any state.
 */
#include "game/interactions/Move.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace r20 {

void Move::on_trigger_enter(Collider& other) {
  if (other.object().compare_tag("Start")) start_sequence(Wait());
}

Sequence Move::Wait() { co_await seconds(8.0f); }

void Move::reflect(TypeBuilder<Move>& t) { t.field("anim", &Move::anim); }

}  // namespace r20
