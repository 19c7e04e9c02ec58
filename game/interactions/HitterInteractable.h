#pragma once
// A stunt prop that flings what hits it with a set velocity. A body that hits its solid collider
// is flung; the player's vehicle entering its trigger is flung and gets a slow-motion close-up
// (CamWait). Shots are not coordinated with each other or with other slow motion.
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/render/components.h"

namespace r20 {

class RigidBody;

// Fling directions, stored in scenes as their numbers.
enum class Force : std::int32_t { Forward = 0, Backward = 1, Up = 2, Left = 3, Right = 4, CurrentDirection = 5 };

class HitterInteractable final : public Behaviour {
  R20_COMPONENT(HitterInteractable)
 public:
  Force forceType = Force::Forward;
  ObjectRef Cam1;  // the gameplay camera
  ObjectRef Cam2;  // the close-up camera of the shot
  ObjectRef blur;
  Ref<AudioSource> sound;
  float horizontalForce = 0.0f;  // world units per second
  float verticalForce = 0.0f;
  Ref<ParticleSystem> hitEffect;

  void on_collision_enter(const Collision& c) override;
  void on_trigger_enter(Collider& other) override;
  void ApplyInteractableConstraints(RigidBody& rb);
  Sequence CamWait();
};

}  // namespace r20
