/*
 * Hands out the Screen kept as a service of the given world.
 */
#include "engine/ui/screen.h"

#include "engine/core/world.h"

namespace r20 {

Screen& Screen::of(World& world) { return world.service<Screen>(); }

}  // namespace r20
