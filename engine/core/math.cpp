#include "engine/core/math.h"

#include <cmath>

namespace r20 {

Quat euler_degrees(const Vec3& deg) {
  // Most turns are about one axis (wheels, props): skip the trigonometry of the others.
  const Vec3 r = glm::radians(deg);
  Quat q(1, 0, 0, 0);
  if (r.y != 0.0f) q = glm::angleAxis(r.y, Vec3(0, 1, 0));
  if (r.x != 0.0f) q = q * glm::angleAxis(r.x, Vec3(1, 0, 0));
  if (r.z != 0.0f) q = q * glm::angleAxis(r.z, Vec3(0, 0, 1));
  return q;
}

Vec3 to_euler_degrees(const Quat& q) {
  // Inverse of qy * qx * qz: the matrix element m[2][1] (row 1, column 2) is -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = -m[2][1];
  float x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
  return Vec3(wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z)));
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // looking straight up or down
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: local x, y, z in world
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace r20
