/*
 * Keeps the two group volumes within 0..1 and pushes changes to live sources.
 */
#include "engine/audio/audio_mix.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace r20 {

AudioMix& AudioMix::of(World& world) { return world.service<AudioMix>(); }

void AudioMix::set(float music, float effects) {
  music_ = std::clamp(music, 0.0f, 1.0f);
  effects_ = std::clamp(effects, 0.0f, 1.0f);
  // Sources that aren't live pick up the new scale through heard_volume() when they next play.
  for (SceneObject* o : world_.objects())
    for (const auto& c : o->components())
      if (auto* s = dynamic_cast<AudioSource*>(c.get()); s && s->live()) s->apply();
}

}  // namespace r20
