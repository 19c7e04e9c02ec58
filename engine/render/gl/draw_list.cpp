/*
 * Builds a left-handed projection with depth -1 to 1; without a positive aspect it uses the
 * viewport's, then 1.
 */
#include "engine/render/gl/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

namespace r20::gl {

glm::mat4 Camera::projection(float viewport_aspect) const {
  const float a = aspect > 0.0f ? aspect : viewport_aspect;
  return glm::perspectiveLH_NO(glm::radians(fov_y_deg), a > 0.0f ? a : 1.0f, near_plane, far_plane);
}

}  // namespace r20::gl
