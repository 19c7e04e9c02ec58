#pragma once
// The finish line of a level. With every checkpoint passed: finish camera, celebration, unlock,
// and 5 s of game time later the completion panel and the coin payout. With one missed: the
// missed-checkpoint notice and, 3 s later, the failure panel.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class AudioSource;

class LevelComplete final : public Behaviour {
  R20_COMPONENT(LevelComplete)
 public:
  ObjectRef complete;
  ObjectRef particals;
  Ref<AudioSource> completesound;
  ObjectRef bike;
  ObjectRef DRV_CAMERA;
  ObjectRef ANIMATION_CAMERA;
  ObjectRef CheckMissedText;
  ObjectRef LevelFailedPenal;
  std::int32_t a = 0;

  void on_trigger_enter(Collider& other) override;
  Sequence Wait();
  Sequence FailWait();
  void start();
};

}  // namespace r20
