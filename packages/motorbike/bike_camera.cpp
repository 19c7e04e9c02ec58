/*
 * Places the camera after the bike has moved, in late_update. The bike's forward is flattened and
 * smoothed into a heading, the current view point's offset is turned by that heading, and the
 * camera eases toward the resulting place. That place also decides between looking at the rider
 * and looking ahead with the rider hidden. A change of target skips the easing, so the camera
 * jumps to the new bike.
 */
#include "packages/motorbike/bike_camera.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/components.h"

namespace r20 {

namespace {
const Vec3 kDefaultOffset(0.0f, 2.2f, -5.0f);  // when the bike offers no view point
constexpr float kFirstPerson = 1.0f;           // metres from the rider that count as "at the rider"

// Exponential easing, so the pace does not depend on the frame rate: rate 8 over 1/60 s closes
// about 12 % of the gap.
float blend(float rate, float dt) { return rate <= 0.0f ? 1.0f : 1.0f - std::exp(-rate * dt); }

void set_meshes(SceneObject& o, bool on) {
  for (const auto& c : o.components())
    if (auto* r = dynamic_cast<Renderer*>(c.get())) r->set_enabled(on);
  for (SceneObject* child : o.children()) set_meshes(*child, on);
}
}  // namespace

void BikeCamera::NextView() {
  if (!viewPoints.empty()) viewIndex = (viewIndex + 1) % static_cast<std::int32_t>(viewPoints.size());
}

Vec3 BikeCamera::offset() const {
  const SceneObject& bike = *target.get();
  // An index out of range or a view point that is gone falls back to the default offset.
  if (viewIndex >= 0 && viewIndex < static_cast<std::int32_t>(viewPoints.size()))
    if (const SceneObject* vp = viewPoints[static_cast<std::size_t>(viewIndex)].get())
      return glm::inverse(bike.rotation()) * (vp->position() - bike.position());
  return kDefaultOffset;
}

void BikeCamera::show_rider(bool shown) {
  if (shown) {
    if (SceneObject* r = hidden_.get()) set_meshes(*r, true);
    hidden_ = ObjectRef();
  } else if (SceneObject* r = rider.get(); r && !(hidden_ == rider)) {
    // Gives a previously hidden rider its meshes back before another one is hidden.
    show_rider(true);
    set_meshes(*r, false);
    hidden_ = rider;
  }
}

void BikeCamera::late_update() {
  SceneObject* bike = target.get();
  if (!bike) return;
  const float dt = world().unscaled_delta_time();
  Vec3 h = bike->forward();
  h.y = 0.0f;
  const bool fresh = !(followed_ == target);
  // A bike pointing straight up or down has no flat heading, so the last one stays.
  if (glm::length(h) > 1e-3f) {
    h = glm::normalize(h);
    // The small extra push keeps the sum from being zero when the old and new headings are exactly
    // opposite and the blend is one half.
    heading_ = fresh ? h : glm::normalize(glm::mix(heading_, h, blend(turnSmoothing, dt)) + h * 1e-4f);
  }
  followed_ = target;
  // The view point's offset turned by the heading alone: no rocking with the bike's pitch and lean.
  const Vec3 off = offset();
  const Vec3 side = glm::cross(Vec3(0, 1, 0), heading_);
  const Vec3 place = bike->position() + side * off.x + Vec3(0.0f, off.y, 0.0f) + heading_ * off.z;
  object().set_position(fresh ? place : glm::mix(object().position(), place, blend(smoothing, dt)));

  const SceneObject* r = rider.get();
  const Vec3 look = r ? r->position() + Vec3(0.0f, 0.6f, 0.0f) : bike->position() + Vec3(0.0f, 1.0f, 0.0f);
  const bool first_person = r && glm::length(place - look) < kFirstPerson;
  show_rider(!first_person);
  if (first_person) object().set_rotation(look_rotation(heading_));
  else object().look_at(look);
}

void BikeCamera::reflect(TypeBuilder<BikeCamera>& t) {
  t.field("target", &BikeCamera::target)
      .field("viewIndex", &BikeCamera::viewIndex)
      .field("viewPoints", &BikeCamera::viewPoints)
      .field("rider", &BikeCamera::rider)
      .field("smoothing", &BikeCamera::smoothing)
      .field("turnSmoothing", &BikeCamera::turnSmoothing)
      .op("NextView", &BikeCamera::NextView);
}

}  // namespace r20
