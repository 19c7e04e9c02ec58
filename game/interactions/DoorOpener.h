#pragma once
// A door that swings open when the player's vehicle arrives; its animator is on the same object.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class DoorOpener final : public Behaviour {
  R20_COMPONENT(DoorOpener)
 public:
  Ref<Animator> Door;

  void on_start() override;
  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
