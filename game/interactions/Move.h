#pragma once
// A trigger from the stations' first layout: a body tagged "Start" begins an 8 s wait after
// which nothing happens yet. Its animator field is kept so the scenes that wire it still load.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Move final : public Behaviour {
  R20_COMPONENT(Move)
 public:
  Ref<Animator> anim;

  void on_trigger_enter(Collider& other) override;
  Sequence Wait();
};

}  // namespace r20
