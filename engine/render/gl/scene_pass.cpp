#include <epoxy/gl.h>

#include "engine/render/gl/scene_pass.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/render/gl/renderer.h"

namespace r20::gl {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_world;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv;
  v_world = world.xyz;
  gl_Position = u_view_proj * world;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_world;  // the distance itself is not linear across a big triangle (the ground)
uniform vec3 u_camera;
uniform sampler2D u_texture;
uniform vec4 u_colour;
uniform int u_unlit;
uniform vec3 u_to_light;
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
uniform vec3 u_fog_colour;
uniform vec2 u_fog_range;  // start, 1 / (end - start); 0 turns fog off
out vec4 o_colour;
void main() {
  vec4 base = texture(u_texture, v_uv) * u_colour;
  if (base.a < 0.004) discard;
  vec3 rgb = base.rgb;
  if (u_unlit == 0) {
    float lambert = max(dot(normalize(v_normal), u_to_light), 0.0);
    rgb *= u_ambient + u_light_colour * lambert;
  }
  float fog = clamp((distance(v_world, u_camera) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0);
  o_colour = vec4(mix(rgb, u_fog_colour, fog), base.a);
}
)";

}  // namespace

ScenePass::ScenePass() : program_("scene", kVertex, kFragment) {
  const Program& p = program_;
  u_model_ = p.uniform("u_model");
  u_normal_matrix_ = p.uniform("u_normal_matrix");
  u_view_proj_ = p.uniform("u_view_proj");
  u_camera_ = p.uniform("u_camera");
  u_colour_ = p.uniform("u_colour");
  u_unlit_ = p.uniform("u_unlit");
  u_to_light_ = p.uniform("u_to_light");
  u_light_colour_ = p.uniform("u_light_colour");
  u_ambient_ = p.uniform("u_ambient");
  u_fog_colour_ = p.uniform("u_fog_colour");
  u_fog_range_ = p.uniform("u_fog_range");
  u_texture_ = p.uniform("u_texture");
}

void ScenePass::draw(const SceneView& view, float aspect, const MeshTable& meshes,
                     const TextureTable& textures, FrameStats& stats) {
  const auto& items = view.items;
  opaque_.clear();
  blended_.clear();
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (it.mesh == 0 || it.mesh >= meshes.size() || meshes[it.mesh].vao == 0) {
      ++stats.skipped_items;
      continue;
    }
    if (it.colour.a < 1.0f) {
      // Far to near by depth along the view axis (view-space z is negative in front).
      const float z = (view.camera.view * it.model[3]).z;
      blended_.push_back({z, i});
    } else {
      // Group by texture, then mesh, to cut state changes.
      opaque_.push_back({(std::uint64_t{it.texture} << 32) | it.mesh, i});
    }
  }
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Opaque& a, const Opaque& b) { return a.key < b.key; });
  std::stable_sort(blended_.begin(), blended_.end(),
                   [](const Blended& a, const Blended& b) { return a.depth < b.depth; });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_BLEND);
  // Keep the back buffer's alpha at 1 so screenshots stay opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glActiveTexture(GL_TEXTURE0);
  glUniform1i(u_texture_, 0);

  const glm::mat4 view_proj = view.camera.projection(aspect) * view.camera.view;
  const glm::vec3 camera = glm::inverse(view.camera.view)[3];
  glm::vec3 to_light = -view.light.direction;
  to_light = glm::length(to_light) > 0.0f ? glm::normalize(to_light) : glm::vec3{0, 1, 0};
  glUniformMatrix4fv(u_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(u_camera_, 1, glm::value_ptr(camera));
  glUniform3fv(u_to_light_, 1, glm::value_ptr(to_light));
  glUniform3fv(u_light_colour_, 1, glm::value_ptr(view.light.colour));
  glUniform3fv(u_ambient_, 1, glm::value_ptr(view.light.ambient));
  glUniform3fv(u_fog_colour_, 1, glm::value_ptr(view.fog.colour));
  const float span = view.fog.end - view.fog.start;
  glUniform2f(u_fog_range_, view.fog.start,
              view.fog.enabled ? (span > 1e-4f ? 1.0f / span : 1e4f) : 0.0f);

  GLuint bound_vao = 0, bound_tex = ~0u;
  bool front_ccw = true;
  auto draw_one = [&](const DrawItem& it) {
    const GpuMesh& m = meshes[it.mesh];
    const GLuint tex =
        it.texture < textures.size() && textures[it.texture] ? textures[it.texture] : textures[0];
    if (m.vao != bound_vao) glBindVertexArray(bound_vao = m.vao);
    if (tex != bound_tex) glBindTexture(GL_TEXTURE_2D, bound_tex = tex);
    const glm::mat3 basis{it.model};
    // A mirrored model (negative scale) turns its triangles inside out.
    const bool ccw = glm::determinant(basis) >= 0.0f;
    if (ccw != front_ccw) glFrontFace((front_ccw = ccw) ? GL_CCW : GL_CW);
    const glm::mat3 normal_matrix = glm::inverseTranspose(basis);
    glUniformMatrix4fv(u_model_, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(u_normal_matrix_, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    glUniform4fv(u_colour_, 1, glm::value_ptr(it.colour));
    glUniform1i(u_unlit_, it.unlit ? 1 : 0);
    glDrawElements(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    stats.triangles += m.index_count / 3;
  };

  glDepthMask(GL_TRUE);
  for (const Opaque& o : opaque_) draw_one(items[o.item]);
  glDepthMask(GL_FALSE);  // blended items are seen through, not hidden behind each other
  for (const Blended& o : blended_) draw_one(items[o.item]);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

}  // namespace r20::gl
