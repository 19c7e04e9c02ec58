#pragma once
// The sound output behind every AudioSource. The engine talks to one backend per launch: the
// silent one (headless runs and tests; it records what would be heard) or the SDL2_mixer one.
// A "voice" is the one channel an AudioSource owns: play() restarts it, so effects on one source
// never overlap. One-shots get voices of their own and overlap freely.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace r20 {

// A sound file named in the asset list. The backend may hang its decoded data on `backend_data`.
struct AudioClip {
  std::string name;
  std::string path;      // absolute path of the .wav/.ogg file, empty for a silent clip
  // Filled in by the backend when it decodes the file; the clip itself stays an asset.
  mutable float length = 1.0f;  // seconds
  mutable std::shared_ptr<void> backend_data;
};

using VoiceId = std::uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` from its beginning on the voice, replacing whatever the voice played.
  virtual void play(VoiceId voice, const AudioClip* clip, float volume, float pitch, bool mute,
                    bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  // Changes what a playing voice sounds like without restarting it.
  virtual void set_params(VoiceId voice, float volume, float pitch, bool mute) = 0;
  // Plays `clip` once on a fresh voice that overlaps everything else; `volume` already includes
  // the source's volume and the one-shot's scale.
  virtual void play_one_shot(VoiceId voice, const AudioClip* clip, float volume) = 0;
  virtual bool is_playing(VoiceId voice) const = 0;
  // Scales every voice; 0 silences the game without stopping anything.
  virtual void set_master_volume(float volume) = 0;
  // Called once per frame with real (unscaled) seconds.
  virtual void update(float real_dt) = 0;
  virtual void release(VoiceId voice) = 0;  // the source is gone
};

// Records every request and keeps a clock per voice, so tests can ask what is playing.
class SilentAudio final : public AudioBackend {
 public:
  struct Event {
    enum Kind { Play, Stop, OneShot } kind;
    VoiceId voice;
    std::string clip;
    float volume;
    float pitch;
    bool mute;
  };
  void play(VoiceId voice, const AudioClip* clip, float volume, float pitch, bool mute,
            bool loop) override;
  void stop(VoiceId voice) override;
  void set_params(VoiceId voice, float volume, float pitch, bool mute) override;
  void play_one_shot(VoiceId voice, const AudioClip* clip, float volume) override;
  bool is_playing(VoiceId voice) const override;
  void set_master_volume(float volume) override { master_ = volume; }
  void update(float real_dt) override;
  void release(VoiceId voice) override;

  float master_volume() const { return master_; }
  const std::vector<Event>& events() const { return events_; }
  void clear_events() { events_.clear(); }
  // One-shots still sounding (for "two overlapping horns").
  int one_shots_playing() const;

 private:
  struct Voice {
    VoiceId id;
    float remaining;  // seconds left; < 0 means looping
    bool one_shot;
  };
  static constexpr std::size_t kMaxEvents = 4096;
  void record(Event e);
  std::vector<Voice> voices_;
  std::vector<Event> events_;
  float master_ = 1.0f;
};

}  // namespace r20
