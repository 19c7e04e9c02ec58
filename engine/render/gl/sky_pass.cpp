#include <epoxy/gl.h>

#include "engine/render/gl/sky_pass.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <vector>

#include "engine/render/gl/draw_list.h"

namespace r20::gl {
namespace {

// Directions at infinity (w = 0): the camera's position drops out, and z = w puts every corner on
// the far plane, behind anything the scene draws.
const char* kDomeVertex = R"(
layout(location = 0) in vec3 a_dir;  // a unit direction at or above the horizon
uniform mat4 u_view_proj;
uniform vec3 u_fog;
uniform vec3 u_horizon_less_fog;
uniform vec3 u_top_less_horizon;
uniform vec3 u_to_light;
uniform vec3 u_sun;
out vec3 v_colour;
void main() {
  // From the fog at the horizon to the horizon's colour, then up to the top's.
  float y = a_dir.y;
  float near = smoothstep(0.0, 0.12, y);
  float high = near * sqrt(clamp(y, 0.0, 1.0));
  float s = max(dot(a_dir, u_to_light), 0.0);
  float s4 = s * s;
  s4 *= s4;
  float glow = s4 * s4 * s4 * 0.18;  // the 12th power: broad, soft
  v_colour = u_fog + u_horizon_less_fog * near + u_top_less_horizon * high + u_sun * glow;
  gl_Position = (u_view_proj * vec4(a_dir, 0.0)).xyww;
}
)";

const char* kDomeFragment = R"(
in vec3 v_colour;
out vec4 o_colour;
void main() { o_colour = vec4(v_colour, 1.0); }
)";

const char* kDiscVertex = R"(
uniform mat4 u_view_proj;
uniform vec3 u_corners[4];  // directions to the corners of a square about the sun
out vec3 v_dir;
void main() {
  int k = gl_VertexID == 3 ? 0 : gl_VertexID > 3 ? gl_VertexID - 2 : gl_VertexID;  // 0 1 2, 0 2 3
  v_dir = u_corners[k];
  gl_Position = (u_view_proj * vec4(v_dir, 0.0)).xyww;
}
)";

const char* kDiscFragment = R"(
in vec3 v_dir;
uniform vec3 u_to_light;
uniform vec3 u_sun;
out vec4 o_colour;
void main() {
  float s = max(dot(v_dir, u_to_light) * inversesqrt(dot(v_dir, v_dir)), 0.0);
  // The 1024th power by squaring: a software driver's pow() is slow.
  float disc = s * s;
  for (int i = 0; i < 9; ++i) disc *= disc;
  o_colour = vec4(u_sun * (disc * 1.2 * step(0.0, v_dir.y)), 0.0);  // added: alpha stays
}
)";

// Elevations of the dome's rings in degrees, placed so that the interpolated sky stays within
// 3/255 of its formula everywhere (about 1/255 low down): close together low down, where the
// fog gives way to the sky, with one at 7 just past where that blend ends (sin 7 > 0.12), and
// closer again up high, where the glow about a high sun bends fastest. Few rings cross the
// usual, level view: each one there costs a software driver a row of part-covered blocks
// shaded twice.
constexpr float kRings[] = {0, 1.5f, 3, 6, 7, 14, 22, 30, 38, 46, 55, 65, 77, 90};
constexpr int kSegments = 48;  // around: 7.5 degrees, fine enough for the glow
// Half the width of the disc's square, as the tangent of its angle: past it the disc adds less
// than half a 255th (1.2 cos^1024 of 6.4 degrees), which rounds to nothing.
constexpr float kDiscSpread = 0.1125f;

}  // namespace

glm::vec3 SkyPass::below_horizon(const SceneView& view) {
  return view.fog.enabled ? view.fog.colour : view.sky.horizon;
}

SkyPass::SkyPass()
    : dome_("sky dome", kDomeVertex, kDomeFragment), disc_("sun disc", kDiscVertex, kDiscFragment) {
  d_view_proj_ = dome_.uniform("u_view_proj");
  d_fog_ = dome_.uniform("u_fog");
  d_horizon_ = dome_.uniform("u_horizon_less_fog");
  d_top_ = dome_.uniform("u_top_less_horizon");
  d_to_light_ = dome_.uniform("u_to_light");
  d_sun_ = dome_.uniform("u_sun");
  s_view_proj_ = disc_.uniform("u_view_proj");
  s_corners_ = disc_.uniform("u_corners");
  s_to_light_ = disc_.uniform("u_to_light");
  s_sun_ = disc_.uniform("u_sun");

  constexpr int rings = static_cast<int>(std::size(kRings));
  std::vector<glm::vec3> dirs;
  dirs.reserve(static_cast<std::size_t>(rings * (kSegments + 1)));
  for (float degrees : kRings) {
    const float e = glm::radians(degrees);
    for (int j = 0; j <= kSegments; ++j) {  // the seam's column twice: simpler indices
      const float a = glm::two_pi<float>() * static_cast<float>(j) / kSegments;
      dirs.push_back({std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)});
    }
  }
  std::vector<GLushort> indices;
  for (int r = 0; r + 1 < rings; ++r)
    for (int j = 0; j < kSegments; ++j) {
      const auto at = [](int ring, int seg) { return static_cast<GLushort>(ring * (kSegments + 1) + seg); };
      indices.insert(indices.end(), {at(r, j), at(r + 1, j), at(r + 1, j + 1), at(r, j), at(r + 1, j + 1), at(r, j + 1)});
    }
  index_count_ = static_cast<GLsizei>(indices.size());

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(glm::vec3)), dirs.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  glGenVertexArrays(1, &disc_vao_);  // the disc's square needs no buffers, but a VAO bound
}

SkyPass::~SkyPass() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteVertexArrays(1, &disc_vao_);
}

void SkyPass::draw(const SceneView& view, const glm::mat4& view_proj, glm::vec3 to_light) {
  glDisable(GL_DEPTH_TEST);  // no depth read or written: the scenery drawn next covers it
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  const glm::vec3 fog = below_horizon(view);
  glUseProgram(dome_.id());
  glUniformMatrix4fv(d_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(d_top_, 1, glm::value_ptr(view.sky.top - view.sky.horizon));
  glUniform3fv(d_horizon_, 1, glm::value_ptr(view.sky.horizon - fog));
  glUniform3fv(d_fog_, 1, glm::value_ptr(fog));
  glUniform3fv(d_to_light_, 1, glm::value_ptr(to_light));
  glUniform3fv(d_sun_, 1, glm::value_ptr(view.light.colour));
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, index_count_, GL_UNSIGNED_SHORT, nullptr);

  if (to_light.y > -kDiscSpread) {  // else all of the disc is under the horizon
    const glm::vec3 up = std::abs(to_light.y) > 0.99f ? glm::vec3{1, 0, 0} : glm::vec3{0, 1, 0};
    const glm::vec3 t = glm::normalize(glm::cross(up, to_light)) * kDiscSpread;
    const glm::vec3 b = glm::normalize(glm::cross(to_light, t)) * kDiscSpread;
    const glm::vec3 corners[4] = {to_light - t - b, to_light + t - b, to_light + t + b, to_light - t + b};
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    glUseProgram(disc_.id());
    glUniformMatrix4fv(s_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(s_corners_, 4, glm::value_ptr(corners[0]));
    glUniform3fv(s_to_light_, 1, glm::value_ptr(to_light));
    glUniform3fv(s_sun_, 1, glm::value_ptr(view.light.colour));
    glBindVertexArray(disc_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

}  // namespace r20::gl
