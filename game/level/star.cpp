/*
 * Destroys its own object, not the one that touched it, when a collider tagged Player enters.
 */
#include "game/level/star.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace r20 {

void star::on_trigger_enter(Collider& other) {
  if (other.object().compare_tag("Player")) world().destroy(&object());
}

void star::reflect(TypeBuilder<star>&) {}

}  // namespace r20
