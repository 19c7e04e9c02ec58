#include "game/interactions/HitterInteractable.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void HitterInteractable::on_collision_enter(const Collision& c) {
  if (c.rigidbody) ApplyInteractableConstraints(*c.rigidbody);
}

void HitterInteractable::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  if (RigidBody* rb = other.object().get_component<RigidBody>()) ApplyInteractableConstraints(*rb);
  start_sequence(CamWait());
}

void HitterInteractable::ApplyInteractableConstraints(RigidBody& rb) {
  if (rb.is_sleeping()) return;  // a body at rest is left alone: no effect, no sound
  if (ParticleSystem* fx = hitEffect.get()) {
    fx->object().set_position(rb.object().position());
    fx->Play();
  }
  if (AudioSource* s = sound.get()) s->play();
  const float h = horizontalForce, v = verticalForce;
  const Vec3 up(0, 1, 0);
  switch (forceType) {
    case Force::Forward: rb.set_velocity(Vec3(0, 0, 1) * h + up * v); break;
    case Force::Backward: rb.set_velocity(Vec3(0, 0, -1) * h + up * v); break;
    // Up throws the same way as Forward: up by the vertical speed, forward by the horizontal.
    case Force::Up: rb.set_velocity(up * v + Vec3(0, 0, 1) * h); break;
    case Force::Left: rb.set_velocity(Vec3(-1, 0, 0) * h + up * v); break;
    case Force::Right: rb.set_velocity(Vec3(1, 0, 0) * h + up * v); break;
    case Force::CurrentDirection: rb.set_velocity(rb.forward() * h + rb.up() * v); break;
    default: break;  // a number no direction has: the velocity stays
  }
}

// The close-up: 0.6 s of game time at scale 0.2 (3 s of real time), physics stepped finer to match.
Sequence HitterInteractable::CamWait() {
  co_await seconds(0.4f);
  world().set_time_scale(0.2f);
  world().set_fixed_delta_time(world().time_scale() * 0.02f);
  set_active(Cam2, true);
  enable_component<Camera>(Cam2, true);
  set_active(blur, true);
  enable_component<Camera>(Cam1, false);
  co_await seconds(0.6f);
  set_active(blur, false);
  enable_component<Camera>(Cam1, true);
  set_active(Cam2, false);
  enable_component<Camera>(Cam2, false);
  world().set_time_scale(1.0f);
  world().set_fixed_delta_time(0.02f);
}

void HitterInteractable::reflect(TypeBuilder<HitterInteractable>& t) {
  t.field("forceType", &HitterInteractable::forceType)
      .field("Cam1", &HitterInteractable::Cam1)
      .field("Cam2", &HitterInteractable::Cam2)
      .field("blur", &HitterInteractable::blur)
      .field("sound", &HitterInteractable::sound)
      .field("horizontalForce", &HitterInteractable::horizontalForce)
      .field("verticalForce", &HitterInteractable::verticalForce)
      .field("hitEffect", &HitterInteractable::hitEffect)
      .op("CamWait", &HitterInteractable::CamWait);
}

}  // namespace r20
