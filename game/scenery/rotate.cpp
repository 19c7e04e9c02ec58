/*
 * Adds a fixed step without frame time: 180 degrees per second at 60 frames.
 */
#include "game/scenery/rotate.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

void rotate::update() { object().rotate(Vec3(0.0f, 0.0f, 3.0f)); }

void rotate::reflect(TypeBuilder<rotate>&) {}

}  // namespace r20
