/*
 * Turns a level's authored points into the world-space path, lane offsets and speed limits that a
 * driver reads by point index. The finish adds two more points after the authored ones. The
 * per-point lists may be shorter than the path, and a missing entry reads as 0, which means no
 * offset or no limit.
 */
#include "packages/autopilot/driving_line.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

namespace {
constexpr float kRunOut = 25.0f;  // metres driven on beyond the finish
}

void DrivingLine::world_points(std::vector<Vec3>& out) const {
  out.clear();
  const Mat4 m = object().world_matrix();
  for (const Vec3& p : points) out.push_back(Vec3(m * Vec4(p, 1.0f)));
  if (const SceneObject* f = finish.get()) {
    const Vec3 end = f->position();
    const Vec3 from = out.empty() ? object().position() : out.back();
    Vec3 dir = end - from;
    // With the last point on top of the finish, normalizing a zero vector would give NaN.
    if (glm::length(dir) < 1e-3f) dir = f->forward();
    out.push_back(end);
    out.push_back(end + glm::normalize(dir) * kRunOut);
  }
}

float DrivingLine::offset(std::size_t i, bool car) const {
  // A lane kept for this kind of vehicle wins over the one for every vehicle.
  const std::vector<float>& own = car ? carOffsets : bikeOffsets;
  // A 0 here falls through to the shared offset.
  if (i < own.size() && own[i] != 0.0f) return own[i];
  return i < offsets.size() ? offsets[i] : 0.0f;
}

float DrivingLine::limit(std::size_t i) const { return i < speeds.size() ? speeds[i] / 3.6f : 0.0f; }

void DrivingLine::reflect(TypeBuilder<DrivingLine>& t) {
  t.field("points", &DrivingLine::points)
      .field("speeds", &DrivingLine::speeds)
      .field("cruise", &DrivingLine::cruise)
      .field("finish", &DrivingLine::finish)
      .field("offsets", &DrivingLine::offsets)
      .field("carOffsets", &DrivingLine::carOffsets)
      .field("bikeOffsets", &DrivingLine::bikeOffsets)
      .field("yieldTo", &DrivingLine::yieldTo);
}

}  // namespace r20
