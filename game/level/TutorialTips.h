#pragma once
// Level 1's driving tips for a new player. The level's own tutorial panel shows in the first 3 s
// of the scene, which the level-load advertisement covers; so once the intro has ended and no
// advertisement is on screen, these tips (keys and on-screen buttons) show for `duration` seconds of
// game time. Only in the level numbered `level`.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class TutorialTips final : public Behaviour {
  R20_COMPONENT(TutorialTips)
 public:
  ObjectRef panel;
  int level = 1;
  float delay = 1.0f;  // seconds after the intro's end, so the GO label goes first
  float duration = 8.0f;

  void on_create() override;
  void update() override;
  Sequence Show();

 private:
  bool started_ = false;
};

}  // namespace r20
