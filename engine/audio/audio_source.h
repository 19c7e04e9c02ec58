#pragma once
// An audio source on a scene object: one voice that play() restarts, plus overlapping one-shots.
#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace r20 {

class AudioSource final : public Component {
  R20_COMPONENT(AudioSource)
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClip* clip = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;  // also: play whenever the source becomes enabled
  bool music = false;        // in the music volume group (else the effects group)

  void play();  // from the start, replacing what this source played
  void stop();
  void play_one_shot(AudioClip* c, float volume_scale = 1.0f);
  bool is_playing() const;
  // Applies volume, pitch and mute to the playing voice (call after changing them).
  void apply();
  void set_volume(float v) { volume = v; apply(); }
  void set_mute(bool m) { mute = m; apply(); }
  void set_pitch(float p) { pitch = p; apply(); }

  // What the player hears: volume times its group's volume (see AudioMix).
  float heard_volume() const;
  std::string describe() const override;

 protected:
  void on_live_changed(bool live) override;
  void on_remove() override;

 private:
  VoiceId voice_;
  std::uint32_t one_shots_ = 0;  // next of the one-shot voices voice_ + 1 .. voice_ + 255
  static VoiceId next_voice_;
};

}  // namespace r20
