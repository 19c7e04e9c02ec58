#pragma once
// Keeps a character walking: every displayed frame its animator's "idle" goes false and "walk"
// true, whatever else set them.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class fatheranim final : public Behaviour {
  R20_COMPONENT(fatheranim)
 public:
  void on_start() override;
  void update() override;

 private:
  Ref<Animator> anim;
};

}  // namespace r20
