/*
 * Steers the HUD marker and label towards the next goal. Each late_update finds the player's
 * vehicle, asks next_target for the nearest gate or else the finish, and turns the result of
 * bearing into a marker offset. The label is rebuilt only when the rounded distance or the kind of
 * message differs from what was last shown.
 */
#include "game/level/GatePointer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/level/Check_Points.h"
#include "game/level/LevelComplete.h"

namespace r20 {

// Height is ignored: the offset to the target is split into parts along the flattened heading and
// its right-hand side, and atan2 gives the angle. Facing +z with a target 10 right and 10 ahead
// gives 45; 10 left gives -45.
float GatePointer::bearing(const Vec3& from, const Vec3& forward, const Vec3& target) {
  const Vec3 d = target - from;
  // The tiny z term keeps normalize from dividing by zero when the vehicle points straight up or
  // down.
  const Vec3 f = glm::normalize(Vec3(forward.x, 0.0f, forward.z) + Vec3(0.0f, 0.0f, 1e-6f));
  const Vec3 right(f.z, 0.0f, -f.x);  // x right, y up, z forward
  return glm::degrees(std::atan2(d.x * right.x + d.z * right.z, d.x * f.x + d.z * f.z));
}

SceneObject* GatePointer::next_target(const Vec3& from, bool& finish) {
  auto nearest = [&](const TypeInfo* type, bool finish_line) -> SceneObject* {
    if (!type) return nullptr;
    found_.clear();
    world().find_components(*type, found_);
    SceneObject* best = nullptr;
    float best_d = 0.0f;
    for (Component* c : found_) {
      if (!c->live()) continue;
      // A finish whose camera runs has been reached: nothing is left to point to, so the vehicle
      // rolling on past it is not told to turn back.
      if (finish_line) {
        // The cast holds because finish_line is true only for the call that searches with
        // finish_type_.
        const SceneObject* cam = static_cast<const LevelComplete*>(c)->ANIMATION_CAMERA.get();
        if (cam && cam->active_in_hierarchy()) continue;
      }
      const float d = glm::length(c->object().position() - from);
      if (!best || d < best_d) best = &c->object(), best_d = d;
    }
    return best;
  };
  // A separate flag marks the lookup as done, so a type that is not registered stays null without
  // a new search every frame.
  if (!types_found_) {
    gate_type_ = world().registry().find(Check_Points::kTypeName);
    finish_type_ = world().registry().find(LevelComplete::kTypeName);
    types_found_ = true;
  }
  finish = false;
  if (SceneObject* gate = nearest(gate_type_, false)) return gate;
  // Set before the search, so finish can be true with a null result; the caller must test the
  // pointer first.
  finish = true;
  return nearest(finish_type_, true);
}

void GatePointer::late_update() {
  SceneObject* m = marker.get();
  SceneObject* vehicle = world().find_with_tag("Player");
  bool finish = false;
  SceneObject* target = vehicle ? next_target(vehicle->position(), finish) : nullptr;
  if (m) m->set_active(target != nullptr);
  Text* t = label.get();
  if (!target) {
    if (t) t->text.clear();
    // Forgets the last label, so the text is written again when a target returns.
    shown_kind_ = shown_metres_ = -1;
    return;
  }
  const float deg = bearing(vehicle->position(), vehicle->forward(), target->position());
  // With the default range, 45 degrees gives 0.5 * 220 = 110 to the right, and -135 is clamped to
  // -220.
  if (UiRect* r = m ? m->get_component<UiRect>() : nullptr) r->offset.x = std::clamp(deg / 90.0f, -1.0f, 1.0f) * range;
  const Vec3 d = target->position() - vehicle->position();
  const int metres = static_cast<int>(std::lround(std::sqrt(d.x * d.x + d.z * d.z)));
  // The warning starts beyond 100 degrees, a little after the marker reaches its end at 90. A
  // finish at 120 degrees gives 1 + 2 = 3.
  const int kind = (finish ? 1 : 0) + (std::fabs(deg) > 100.0f ? 2 : 0);
  if (t && (metres != shown_metres_ || kind != shown_kind_)) {  // new text only when it changes
    shown_metres_ = metres;
    shown_kind_ = kind;
    // Formatted in place: the label keeps its capacity, so a changing distance allocates nothing.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%s%d m", kind >= 2 ? "TURN BACK: " : "", finish ? "FINISH " : "GATE ", metres);
    t->text.assign(buf);
  }
}

void GatePointer::reflect(TypeBuilder<GatePointer>& t) {
  t.field("marker", &GatePointer::marker).field("label", &GatePointer::label).field("range", &GatePointer::range);
}

}  // namespace r20
