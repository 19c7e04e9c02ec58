/*
 * Creates the horn's audio source at run time and plays the clip on it as a one-shot, at full
 * volume.
 */
#include "game/audio/hornsound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

AudioSource* hornsound::source() const { return object().get_component<AudioSource>(); }

void hornsound::on_start() {
  object().add_component<AudioSource>();
  if (AudioSource* s = source()) {
    s->clip = Sound;
    // Keeps the horn quiet until the button asks for it.
    s->playOnAwake = false;
  }
}

void hornsound::playSound() {
  // Without a source on the object the press does nothing.
  if (AudioSource* s = source()) s->play_one_shot(Sound, 1.0f);
}

void hornsound::reflect(TypeBuilder<hornsound>& t) {
  t.field("Sound", &hornsound::Sound).op("playSound", &hornsound::playSound);
}

}  // namespace r20
