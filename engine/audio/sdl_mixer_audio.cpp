#include "engine/audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace r20 {

namespace {

constexpr VoiceId kNoVoice = ~VoiceId{0};
bool g_device_open = false;  // SDL_mixer mixes for one device per process

int mixer_volume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

float seconds_of(const Mix_Chunk& chunk) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate <= 0 || channels <= 0) return 0.0f;
  const int frame_bytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
  return static_cast<float>(chunk.alen / frame_bytes) / static_cast<float>(rate);
}

}  // namespace

std::unique_ptr<AudioBackend> SdlMixerAudio::create_or_silent(std::string* why) {
  try {
    auto backend = std::make_unique<SdlMixerAudio>();
    if (why) why->clear();
    return backend;
  } catch (const std::exception& e) {
    // No sound card (or no driver) is normal on servers: the game carries on without sound.
    if (why) *why = e.what();
    return std::make_unique<SilentAudio>();
  }
}

SdlMixerAudio::SdlMixerAudio() : channel_owner_(kChannels, kNoVoice) {
  if (g_device_open) throw std::runtime_error("audio: the sound device is already open");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    throw std::runtime_error(std::string("audio: no audio driver: ") + SDL_GetError());
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    const std::string reason = std::string("audio: cannot open the sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error(reason);
  }
  Mix_AllocateChannels(kChannels);
  g_device_open = true;
}

SdlMixerAudio::~SdlMixerAudio() {
  // Chunks cached on clips may outlive the device; Mix_FreeChunk copes with a closed mixer.
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_device_open = false;
}

Mix_Chunk* SdlMixerAudio::chunk_for(const AudioClip* clip) {
  if (!clip || clip->path.empty()) return nullptr;  // a clip left empty plays silence
  if (clip->backend_data) return static_cast<Mix_Chunk*>(clip->backend_data.get());
  if (failed_paths_.count(clip->path)) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(clip->path.c_str());
  if (!chunk) {
    failed_paths_.insert(clip->path);
    const std::string line = "audio: cannot load " + clip->path + ": " + Mix_GetError();
    if (warn_) warn_(line);
    else SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", line.c_str());  // shown by default
    return nullptr;
  }
  // The decoded data and true length are a cache on the shared clip, filled in on first use.
  clip->backend_data =
      std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  clip->length = seconds_of(*chunk);
  return chunk;
}

// The voice's channel if no other voice has started on it since.
int SdlMixerAudio::channel_of(VoiceId voice, const Voice& v) const {
  return v.channel >= 0 && channel_owner_[v.channel] == voice ? v.channel : -1;
}

int SdlMixerAudio::owned_channel(VoiceId voice) const {
  const auto it = voices_.find(voice);
  return it == voices_.end() ? -1 : channel_of(voice, it->second);
}

// Channels only start from this thread, so one found idle here stays idle until we start it.
int SdlMixerAudio::free_channel() const {
  for (int ch = 0; ch < kChannels; ++ch)
    if (!Mix_Playing(ch)) return ch;
  return -1;
}

void SdlMixerAudio::apply_volume(const Voice& v) const {
  // Mute is volume 0 on a channel that keeps running, so unmuting resumes mid-clip.
  Mix_Volume(v.channel, v.mute ? 0 : mixer_volume(v.volume * master_));
}

void SdlMixerAudio::start(VoiceId voice, Voice& v, const AudioClip* clip, bool loop) {
  int ch = channel_of(voice, v);
  if (ch >= 0) {
    Mix_HaltChannel(ch);
    channel_owner_[ch] = kNoVoice;
  }
  v.channel = -1;
  Mix_Chunk* chunk = chunk_for(clip);
  if (!chunk) return;
  if (ch < 0) ch = free_channel();
  if (ch < 0) return;  // every channel is busy: this sound is dropped
  // The volume goes on before the start, so not even the first mixed buffer is too loud.
  v.channel = ch;
  apply_volume(v);
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    v.channel = -1;
    return;
  }
  channel_owner_[ch] = voice;
}

void SdlMixerAudio::play(VoiceId voice, const AudioClip* clip, float volume, float pitch, bool mute,
                         bool loop) {
  Voice& v = voices_[voice];
  v.volume = volume;
  v.pitch = pitch;
  v.mute = mute;
  v.one_shot = false;
  start(voice, v, clip, loop);
}

void SdlMixerAudio::stop(VoiceId voice) {
  const int ch = owned_channel(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channel_owner_[ch] = kNoVoice;
  voices_[voice].channel = -1;
}

void SdlMixerAudio::set_params(VoiceId voice, float volume, float pitch, bool mute) {
  const auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  v.volume = volume;
  v.pitch = pitch;  // SDL_mixer has no resampling per channel: the pitch is kept, not heard
  v.mute = mute;
  if (channel_of(voice, v) >= 0) apply_volume(v);
}

void SdlMixerAudio::play_one_shot(VoiceId voice, const AudioClip* clip, float volume) {
  Voice& v = voices_[voice];
  v = Voice{};
  v.volume = volume;
  v.one_shot = true;
  start(voice, v, clip, false);
}

bool SdlMixerAudio::is_playing(VoiceId voice) const {
  const int ch = owned_channel(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerAudio::set_master_volume(float volume) {
  // Applied per channel rather than with Mix_MasterVolume, so one rule sets every channel.
  master_ = volume;
  for (const auto& [id, v] : voices_)
    if (channel_of(id, v) >= 0) apply_volume(v);
}

void SdlMixerAudio::update(float) {
  // A one-shot's voice exists only for its sound; forget it once the sound is over.
  std::erase_if(voices_, [this](const auto& entry) {
    const int ch = channel_of(entry.first, entry.second);
    return entry.second.one_shot && (ch < 0 || !Mix_Playing(ch));
  });
}

void SdlMixerAudio::release(VoiceId voice) {
  stop(voice);
  voices_.erase(voice);
}

int SdlMixerAudio::channel_volume(VoiceId voice) const {
  const int ch = owned_channel(voice);
  return ch < 0 ? -1 : Mix_Volume(ch, -1);
}

}  // namespace r20
