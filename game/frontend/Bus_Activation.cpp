#include "game/frontend/Bus_Activation.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

// Twice this frame's game time, in degrees, about the object's own vertical axis.
void Bus_Activation::on_create() { object().rotate(Vec3(0.0f, 2.0f * world().delta_time(), 0.0f)); }

void Bus_Activation::reflect(TypeBuilder<Bus_Activation>&) {}

}  // namespace r20
