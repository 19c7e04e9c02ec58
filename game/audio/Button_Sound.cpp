/*
 * Plays the click by finding the shared object by name on each press, so no reference is held;
 * without the object or its source the press is silent.
 */
#include "game/audio/Button_Sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

void Button_Sound::OnPointerDown() {
  SceneObject* clicker = world().find("Button_Sound");
  if (!clicker) return;
  if (auto* source = clicker->get_component<AudioSource>()) source->play();
}

void Button_Sound::reflect(TypeBuilder<Button_Sound>&) {}

}  // namespace r20
