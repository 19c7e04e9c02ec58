#pragma once
// A door trigger kept from the stops' first layout: it notices passengers ("Pick_Pessenger")
// passing but animates nothing. Its animator field is kept so the scenes that wire it still load.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Door_Animation final : public Behaviour {
  R20_COMPONENT(Door_Animation)
 public:
  Ref<Animator> anim;

  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
