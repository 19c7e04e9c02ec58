#pragma once
// A knock-down box on a motorbike course: the rider's "downplayer" contact swaps the riding
// figure for the fallen one and fails the level. The P key turns the box into its ragdoll copy.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

struct Prefab;

class boxhit final : public Behaviour {
  R20_COMPONENT(boxhit)
 public:
  ObjectRef player1;  // the riding rider
  ObjectRef player2;  // the fallen rider
  ObjectRef fail_penal;
  const Prefab* ragdoll = nullptr;
  Ref<AudioSource> playerdownsound;

  void on_trigger_enter(Collider& other) override;
  void update() override;
};

}  // namespace r20
