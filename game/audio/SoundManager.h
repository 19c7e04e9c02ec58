#pragma once
// The one sound manager of the run: menu and gameplay music on one source, numbered effects on
// the other. Created by the start-up scene and kept across scene changes with its two sources
// (children of its object). Its volumes are its own, apart from the master volume.
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "game/shell/shared_state.h"

namespace r20 {

struct AudioClip;

class SoundManager final : public Behaviour {
  R20_COMPONENT(SoundManager)
 public:
  static inline Ref<SoundManager>& soundManager = shared::sound_manager;
  static SoundManager* Instance() { return soundManager.get(); }

  AudioClip* mainMenuMusic = nullptr;   // music 0
  AudioClip* gamePlayMusic = nullptr;   // music 1
  AudioClip* hahahahah = nullptr;       // music 3
  AudioClip* buttonSound = nullptr;     // effect 0
  AudioClip* levelCompleteSound = nullptr;  // effect 2
  AudioClip* levelFailSound = nullptr;  // effect 1
  AudioClip* doorOpenSound = nullptr;   // effect 3
  AudioClip* doorCloseSound = nullptr;  // effect 4
  AudioClip* Animationplay = nullptr;   // effect 5
  Ref<AudioSource> musicAudioSource;
  Ref<AudioSource> soundAudioSource;
  float musicVol = 1.0f;
  float soundVol = 1.0f;
  bool isMusicON = true;
  bool isSoundON = true;

  void on_create() override;
  void on_start() override;

  void PlayMusic(std::int32_t musicID);
  void PlaySound(std::int32_t soundID);
  std::int32_t ToggleMusicVolum();
  std::int32_t ToggleSoundVolum();
  bool isMusicOnOff() { return isMusicON; }
  bool isSoundOnOff() { return isSoundON; }

 private:
  Sequence PlaySoundWithDelay(AudioClip* pAudioClip, float delay, float pitch, float vol);
};

}  // namespace r20
