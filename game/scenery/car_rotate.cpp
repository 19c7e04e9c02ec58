/*
 * Scales the turn by frame time, so a 0.05 s frame gives 1 degree.
 */
#include "game/scenery/car_rotate.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

void car_rotate::update() { object().rotate(Vec3(0.0f, 20.0f * world().delta_time(), 0.0f)); }

void car_rotate::reflect(TypeBuilder<car_rotate>&) {}

}  // namespace r20
