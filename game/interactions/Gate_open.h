#pragma once
// A gate that opens for 8 s of game time when the player arrives. Sequences are not
// coordinated: a second arrival starts a second 8 s, and the first one's end closes the gate.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Gate_open final : public Behaviour {
  R20_COMPONENT(Gate_open)
 public:
  Ref<Animator> anim;  // with the bool parameter "open"

  void on_trigger_enter(Collider& other) override;
  Sequence OpenGate();
};

}  // namespace r20
