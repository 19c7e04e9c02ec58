#pragma once
// A level's own intro flight. The HUD controller shows one intro camera for the first 5 s of
// every level; when a level group turns on, its IntroShot hands that camera's animator this
// level's keys, so each level opens on its own start and landmark instead of one shared shot.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class IntroShot final : public Behaviour {
  R20_COMPONENT(IntroShot)
 public:
  Ref<Animator> camera;       // the shared intro camera's animator
  std::vector<AnimKey> keys;  // the flight, in the camera's own (world) frame

  void on_enable() override;
};

}  // namespace r20
