/*
 * Each late step picks a subject, closes any excess distance, then turns toward it; without a
 * subject the camera keeps its pose.
 */
#include "packages/vehicle/tracking_camera.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace r20 {

SceneObject* TrackingCamera::subject() const {
  // A target that is set but inactive gives no subject; the tag is tried only when no target
  // resolves.
  if (SceneObject* t = target.get()) return t->active_in_hierarchy() ? t : nullptr;
  return targetTag.empty() ? nullptr : world().find_with_tag(targetTag);
}

void TrackingCamera::late_update() {
  const SceneObject* s = subject();
  if (!s) return;
  const Vec3 look = s->position() + Vec3(0.0f, lookHeight, 0.0f);
  SceneObject& me = object();
  if (maxDistance > 0.0f) {
    const Vec3 flat(look.x - me.position().x, 0.0f, look.z - me.position().z);
    const float d = glm::length(flat);
    // Flat distance 12.5 with maxDistance 10 moves it 0.2 of the way, 2.5 m, leaving 10; the
    // camera's own height stays unchanged.
    if (d > maxDistance) me.set_position(me.position() + flat * ((d - maxDistance) / d));
  }
  const Vec3 to = look - me.position();
  // Too close to give a direction: normalizing a near-zero vector would be unstable.
  if (glm::length(to) < 1e-3f) return;
  if (turnSmoothing <= 0.0f) {
    me.look_at(look);
    return;
  }
  // Real time, so the shot keeps moving while the game is frozen or slowed.
  const float k = 1.0f - std::exp(-turnSmoothing * world().unscaled_delta_time());
  const Vec3 f = glm::normalize(glm::mix(me.forward(), glm::normalize(to), k));
  me.look_at(me.position() + f);
}

void TrackingCamera::reflect(TypeBuilder<TrackingCamera>& t) {
  t.field("target", &TrackingCamera::target)
      .field("targetTag", &TrackingCamera::targetTag)
      .field("lookHeight", &TrackingCamera::lookHeight)
      .field("maxDistance", &TrackingCamera::maxDistance)
      .field("turnSmoothing", &TrackingCamera::turnSmoothing);
}

}  // namespace r20
