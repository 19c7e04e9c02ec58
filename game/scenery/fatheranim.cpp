/*
 * Looks up the animator once at start and sets two flags on it each update; without one it does
 * nothing.
 */
#include "game/scenery/fatheranim.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

void fatheranim::on_start() { anim = object().get_component<Animator>(); }

void fatheranim::update() {
  if (Animator* a = anim.get()) {
    a->SetBool("idle", false);
    a->SetBool("walk", true);
  }
}

void fatheranim::reflect(TypeBuilder<fatheranim>&) {}

}  // namespace r20
