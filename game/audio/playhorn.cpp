/*
 * Plays the horn clip as a one-shot at volume 0.7; a vehicle with no source assigned stays silent.
 */
#include "game/audio/playhorn.h"

#include "engine/core/registry.h"

namespace r20 {

void playhorn::playhorn1() {
  if (audio) audio->play_one_shot(impact, 0.7f);
}

void playhorn::reflect(TypeBuilder<playhorn>& t) {
  t.field("impact", &playhorn::impact).field("audio", &playhorn::audio).op("playhorn1", &playhorn::playhorn1);
}

}  // namespace r20
