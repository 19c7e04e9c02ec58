/*
 * Turns a source's fields into requests to the world's audio backend, under voice ids that the
 * source reserves when it is constructed. Volumes pass through heard_volume(), so the group scale
 * is applied at each request, and going live or not starts and stops the voice.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mix.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

VoiceId AudioSource::next_voice_ = 1;

// Ids go up by 256: the first source has 1 and its one-shots 2 to 256, so the second starts at
// 257.
AudioSource::AudioSource() : voice_(next_voice_) { next_voice_ += 1 << 8; }  // low bits: one-shots

AudioSource::~AudioSource() = default;

float AudioSource::heard_volume() const { return volume * AudioMix::of(world()).scale(music); }

void AudioSource::play() { world().audio().play(voice_, clip, heard_volume(), pitch, mute, loop); }

void AudioSource::stop() { world().audio().stop(voice_); }

void AudioSource::play_one_shot(AudioClip* c, float volume_scale) {
  // The count wraps at 255, so the 256th one-shot gets the first one's id again.
  if (!c) return;
  // A voice of its own (the low bits), so it overlaps the source's voice and earlier one-shots.
  const VoiceId v = voice_ + 1 + (one_shots_++ % 255);
  world().audio().play_one_shot(v, c, heard_volume() * volume_scale);
}

bool AudioSource::is_playing() const { return world().audio().is_playing(voice_); }

void AudioSource::apply() { world().audio().set_params(voice_, heard_volume(), pitch, mute); }

// Stopping keeps the voice id for the next play(); the backend is told to release it only in
// on_remove().
void AudioSource::on_live_changed(bool live) {
  if (live && playOnAwake) play();
  if (!live) stop();
}

void AudioSource::on_remove() { world().audio().release(voice_); }

std::string AudioSource::describe() const {
  return "clip=" + (clip ? clip->name : std::string("none")) + " playing=" + (is_playing() ? "true" : "false") +
         " mute=" + (mute ? "true" : "false") + " volume=" + format_number(volume);
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("mute", &AudioSource::mute)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("music", &AudioSource::music);
}

}  // namespace r20
