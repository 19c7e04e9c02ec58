#pragma once
// A checkpoint gate: the player passing it counts one checkpoint off the live counter "chk",
// reveals `next1`, plays the checkpoint sound and removes the gate.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class AudioSource;

class Check_Points final : public Behaviour {
  R20_COMPONENT(Check_Points)
 public:
  ObjectRef next1;
  Ref<AudioSource> chack_point;

  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
