/*
 * Turns its object towards the target's current position with +y as up; an empty target leaves the
 * rotation alone.
 */
#include "game/scenery/arrow.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

void arrow::update() {
  if (const SceneObject* t = target.get()) object().look_at(t->position(), Vec3(0.0f, 1.0f, 0.0f));
}

void arrow::reflect(TypeBuilder<arrow>& t) { t.field("target", &arrow::target); }

}  // namespace r20
