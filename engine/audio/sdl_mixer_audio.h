#pragma once
// Sound through SDL2_mixer. Every clip is a decoded chunk (no streamed music), so one volume
// rule covers everything. A voice holds one mixer channel while it plays; one-shots take any
// free channel and overlap; when all channels are busy a new sound is dropped.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;  // SDL_mixer's decoded sound; its header stays out of the engine's interface

namespace r20 {

class SdlMixerAudio final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;

  // The SDL backend when the sound device opens, else a SilentAudio; `why` (if given) receives
  // the reason for falling back, or is cleared.
  static std::unique_ptr<AudioBackend> create_or_silent(std::string* why);

  // Opens the device; throws std::runtime_error with SDL's reason when it cannot.
  SdlMixerAudio();
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  void play(VoiceId voice, const AudioClip* clip, float volume, float pitch, bool mute,
            bool loop) override;
  void stop(VoiceId voice) override;
  void set_params(VoiceId voice, float volume, float pitch, bool mute) override;
  void play_one_shot(VoiceId voice, const AudioClip* clip, float volume) override;
  bool is_playing(VoiceId voice) const override;
  void set_master_volume(float volume) override;
  void update(float real_dt) override;
  void release(VoiceId voice) override;

  // The mixer volume (0..128) on the voice's channel, or -1 when it holds none.
  int channel_volume(VoiceId voice) const;

  // Where a clip that cannot be loaded is reported (once per file); SDL's log by default.
  using WarningSink = std::function<void(const std::string&)>;
  void set_warning_sink(WarningSink sink) { warn_ = std::move(sink); }

 private:
  struct Voice {
    int channel = -1;
    float volume = 1.0f;
    float pitch = 1.0f;  // kept for callers; SDL_mixer cannot resample a playing chunk
    bool mute = false;
    bool one_shot = false;
  };

  ::Mix_Chunk* chunk_for(const AudioClip* clip);
  int free_channel() const;
  int channel_of(VoiceId voice, const Voice& v) const;
  int owned_channel(VoiceId voice) const;
  void start(VoiceId voice, Voice& v, const AudioClip* clip, bool loop);
  void apply_volume(const Voice& v) const;

  std::unordered_map<VoiceId, Voice> voices_;
  // Which voice last started each channel. Every start goes through this class on the calling
  // thread, so a channel reused by another voice is always seen here; no audio-thread callback
  // is needed to tell a finished voice from a replaced one.
  std::vector<VoiceId> channel_owner_;
  std::unordered_set<std::string> failed_paths_;  // reported once, then silent
  float master_ = 1.0f;
  WarningSink warn_;
};

}  // namespace r20
