/*
 * Checks the shared stop flag before each fixed step, which at 60 frames per second adds up to 300
 * degrees per second.
 */
#include "game/scenery/TyreRotation.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/interactions/BreakONBusColision.h"

namespace r20 {

void TyreRotation::update() {
  if (!BreakONBusColision::car_stop(world())) object().rotate(Vec3(5.0f, 0.0f, 0.0f));
}

void TyreRotation::reflect(TypeBuilder<TyreRotation>&) {}

}  // namespace r20
