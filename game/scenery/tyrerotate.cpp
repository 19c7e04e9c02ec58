/*
 * Turns by a fixed step with no condition, so 72 updates make a full turn.
 */
#include "game/scenery/tyrerotate.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

void tyrerotate::update() { object().rotate(Vec3(5.0f, 0.0f, 0.0f)); }

void tyrerotate::reflect(TypeBuilder<tyrerotate>&) {}

}  // namespace r20
