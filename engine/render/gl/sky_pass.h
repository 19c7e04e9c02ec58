#pragma once
// The sky: a gradient from the fog at the horizon up to the top, a broad glow about the sun and
// its small disc. Drawn first, with no depth test, and the scenery drawn over it: a software
// driver then shades each pixel of sky without reading the depth buffer, which saves more than
// the little sky hidden behind the scenery costs.
//
// The gradient and the glow change slowly across the sky, so they are worked out at the corners
// of a dome and interpolated: a software driver then pays a pixel no more than the colour's
// interpolation. Only the disc, too sharp for that, is shaded per pixel, on a square about the
// sun, added to what the dome drew there.
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/gl/shader.h"

namespace r20::gl {

struct SceneView;

class SkyPass {
 public:
  SkyPass();
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  // Draws with no depth test, before anything else; leaves the depth test on at GL_LESS,
  // culling on and blending off (the depth writes as they were).
  void draw(const SceneView& view, const glm::mat4& view_proj, glm::vec3 to_light);

  // The colour below the horizon, which the scene pass clears the screen to beforehand.
  static glm::vec3 below_horizon(const SceneView& view);

 private:
  Program dome_, disc_;
  GLint d_view_proj_, d_fog_, d_horizon_, d_top_, d_to_light_, d_sun_;
  GLint s_view_proj_, s_corners_, s_to_light_, s_sun_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, disc_vao_ = 0;
  GLsizei index_count_ = 0;
};

}  // namespace r20::gl
