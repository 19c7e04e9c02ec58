#pragma once
// A traffic vehicle's horn, sounded by the traffic stop trigger; horns overlap.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

struct AudioClip;

class playhorn final : public Behaviour {
  R20_COMPONENT(playhorn)
 public:
  AudioClip* impact = nullptr;
  Ref<AudioSource> audio;

  void playhorn1();
};

}  // namespace r20
