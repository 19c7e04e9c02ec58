/*
 * Adds the five audio components to the registry; a new audio component needs its own line here as
 * well as its reflect.
 */
#include "engine/core/registry.h"
#include "game/audio/Button_Sound.h"
#include "game/audio/SoundClick.h"
#include "game/audio/SoundManager.h"
#include "game/audio/hornsound.h"
#include "game/audio/playhorn.h"
#include "game/register_game.h"

namespace r20 {

void register_audio_types(Registry& r) {
  r.add<SoundManager>();
  r.add<Button_Sound>();
  r.add<hornsound>();
  r.add<playhorn>();
  r.add<SoundClick>();
}

}  // namespace r20
