/*
 * An empty marker component: reflect exposes no fields and no ops.
 */
#include "game/audio/SoundClick.h"

#include "engine/core/registry.h"

namespace r20 {

void SoundClick::reflect(TypeBuilder<SoundClick>&) {}

}  // namespace r20
