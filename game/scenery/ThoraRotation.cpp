/*
 * Turns its object by a step scaled to the frame time, about the axis a field selects.
 */
#include "game/scenery/ThoraRotation.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

void ThoraRotation::update() {
  // At 40 degrees per second, a 0.02 s frame gives 0.8 degrees.
  const float step = Speed * world().delta_time();
  if (CheckDirection == 0) object().rotate(Vec3(0.0f, step, 0.0f));
  else if (CheckDirection == 1) object().rotate(Vec3(0.0f, 0.0f, step));
}

void ThoraRotation::reflect(TypeBuilder<ThoraRotation>& t) {
  t.field("CheckDirection", &ThoraRotation::CheckDirection).field("Speed", &ThoraRotation::Speed);
}

}  // namespace r20
