#pragma once
// A horn button: gives its object an audio source with the horn clip on its first frame; the
// button's click (wired in the scene to playSound) sounds the horn over any horn still playing.
#include "engine/core/component.h"

namespace r20 {

struct AudioClip;
class AudioSource;

class hornsound final : public Behaviour {
  R20_COMPONENT(hornsound)
 public:
  AudioClip* Sound = nullptr;

  void on_start() override;

 private:
  void playSound();
  AudioSource* source() const;  // the first audio source on this object, looked up each use
};

}  // namespace r20
