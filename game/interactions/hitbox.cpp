/*
 * Makes its own rigid body non-kinematic with gravity on the player's entry; later entries set the
 * same two values again.
 */
#include "game/interactions/hitbox.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

void hitbox::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  if (RigidBody* rb = object().get_component<RigidBody>()) {
    rb->set_use_gravity(true);
    rb->set_kinematic(false);
  }
}

void hitbox::reflect(TypeBuilder<hitbox>&) {}

}  // namespace r20
