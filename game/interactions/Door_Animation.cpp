#include "game/interactions/Door_Animation.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"

namespace r20 {

void Door_Animation::on_trigger_enter(Collider& other) {
  // The passengers' door is not animated yet: a passenger passing changes nothing.
  (void)other.object().compare_tag("Pick_Pessenger");
}

void Door_Animation::reflect(TypeBuilder<Door_Animation>& t) { t.field("anim", &Door_Animation::anim); }

}  // namespace r20
