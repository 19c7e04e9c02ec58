#include <algorithm>

#include "engine/audio/audio_backend.h"

namespace r20 {

namespace {
// A voice with no clip, or a clip of no length, has nothing to sound.
float length_of(const AudioClip* clip) { return clip ? std::max(clip->length, 0.0f) : 0.0f; }
std::string name_of(const AudioClip* clip) { return clip ? clip->name : std::string(); }
}  // namespace

void SilentAudio::play(VoiceId voice, const AudioClip* clip, float volume, float pitch, bool mute,
                       bool loop) {
  record({Event::Play, voice, name_of(clip), volume, pitch, mute});
  release(voice);
  const float length = length_of(clip);
  if (clip && (loop || length > 0)) voices_.push_back({voice, loop ? -1.0f : length, false});
}

void SilentAudio::stop(VoiceId voice) {
  record({Event::Stop, voice, std::string(), 0.0f, 0.0f, false});
  release(voice);
}

// Nothing is heard, so a change of volume, pitch or mute has nothing to alter: the clock runs on
// and the source keeps its own settings for anyone who asks.
void SilentAudio::set_params(VoiceId, float, float, bool) {}

void SilentAudio::play_one_shot(VoiceId voice, const AudioClip* clip, float volume) {
  record({Event::OneShot, voice, name_of(clip), volume, 1.0f, false});
  release(voice);
  const float length = length_of(clip);
  if (length > 0) voices_.push_back({voice, length, true});
}

bool SilentAudio::is_playing(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
}

void SilentAudio::update(float real_dt) {
  // Clocks stop at zero so that a finished clip never reads as a loop (negative).
  for (Voice& v : voices_)
    if (v.remaining >= 0) v.remaining = std::max(0.0f, v.remaining - real_dt);
  std::erase_if(voices_, [](const Voice& v) { return v.remaining == 0.0f; });
}

void SilentAudio::release(VoiceId voice) {
  std::erase_if(voices_, [&](const Voice& v) { return v.id == voice; });
}

int SilentAudio::one_shots_playing() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.one_shot; }));
}

// A long headless run keeps only the latest requests, in memory reserved once.
void SilentAudio::record(Event e) {
  if (events_.capacity() < kMaxEvents) events_.reserve(kMaxEvents);
  if (events_.size() == kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
  events_.push_back(std::move(e));
}

}  // namespace r20
