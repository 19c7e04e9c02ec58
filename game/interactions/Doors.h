#pragma once
// A door that opens for any body that enters and closes again on the way out, but only once a
// body tagged "player" (lower case, as the scenes tag the walking figures) has opened it.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Doors final : public Behaviour {
  R20_COMPONENT(Doors)
 public:
  bool opendoor = false;
  Ref<Animator> animater;

  void on_start() override;
  void on_trigger_enter(Collider& other) override;
  void on_trigger_exit(Collider& other) override;
};

}  // namespace r20
