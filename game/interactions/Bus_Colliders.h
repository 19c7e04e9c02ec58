#pragma once
// On the player's bus: what a touched object means, told by its tag. Coins flash an effect,
// water, fire and traffic end the level in the crash failure after a short delay, and a
// "timescale" marker ends slow motion. Each delayed reaction is its own sequence; they do not
// know of each other.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Bus_Colliders final : public Behaviour {
  R20_COMPONENT(Bus_Colliders)
 public:
  ObjectRef Fail_panel;
  Ref<AudioSource> CrashSound;
  ObjectRef particles;
  ObjectRef firepartical;

  void on_trigger_enter(Collider& other) override;

 private:
  Sequence CoinEffect();
  Sequence WaterFailure();
  Sequence TrafficFailure();
  Sequence FireFailure();
  void FailureStep();
  void play_crash();
};

}  // namespace r20
