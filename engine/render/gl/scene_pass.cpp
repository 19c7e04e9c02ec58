#include <epoxy/gl.h>

#include "engine/render/gl/scene_pass.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <stdexcept>
#include <string>

#include "engine/render/gl/renderer.h"

namespace r20::gl {
namespace {

#ifdef __EMSCRIPTEN__
#define R20_BORDER_LIT 0  // WebGL 2 has no border colour
#else
#define R20_BORDER_LIT 1
#endif
constexpr bool kBorderLit = R20_BORDER_LIT;

// Every source here is also valid GLSL ES 3.00: float literals everywhere, texture(), an out
// variable for the colour, explicit precision on the shadow sampler.
const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_to_shadow_map;  // world to the shadow map's texture space (an orthographic view)
uniform vec3 u_camera;
uniform vec2 u_uv_scale;
out vec3 v_normal;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_from_eye;  // the world less the camera, for the fog, so that each pixel only takes its length
out vec3 v_light;
out float v_lambert;  // the sun's light at the corners, for items without a pattern
uniform vec3 u_to_light;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_normal = u_normal_matrix * a_normal;
  v_lambert = max(dot(normalize(v_normal), u_to_light), 0.0);
  v_uv = a_uv * u_uv_scale;
  v_world = world.xyz;
  v_from_eye = world.xyz - u_camera;
  v_light = (u_to_shadow_map * world).xyz;  // w stays 1: no division per pixel
  gl_Position = u_view_proj * world;
}
)";

const char* kFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec3 v_world;
in vec3 v_from_eye;  // its length is not linear across a big triangle (the ground): taken per pixel
in vec3 v_light;
in float v_lambert;
uniform vec3 u_camera;
uniform sampler2D u_texture;
uniform highp sampler2DShadow u_shadow;
uniform vec4 u_colour;
uniform float u_time;
uniform vec3 u_to_light;
// For unlit items a light of 1 all round and no sun, so that no pixel tests whether it is lit:
uniform vec3 u_light_colour;  // the sun's
uniform vec3 u_ambient;
uniform vec3 u_fog_colour;
uniform vec2 u_fog_range;  // start, 1 / (end - start); 0 turns fog off
// Opaque items write an alpha of 1, a constant: a software driver then converts one channel
// fewer on every pixel it shades. (Blending is off for them, so their colour is the same.)
#if SEE_THROUGH
#define ALPHA(a) (a)
#else
#define ALPHA(a) 1.0
#endif
// Plain colours without a texture (the ground, most scenery) have their colour worked into the
// light's terms once per item, so each pixel adds two colours instead of multiplying three:
uniform vec3 u_lit_base;        // colour times the ambient light (the colour itself when unlit)
uniform vec3 u_lit_sun;         // colour times the sun's (nothing when unlit)
uniform vec3 u_fog_less_base;   // fog colour less u_lit_base
out vec4 o_colour;

// Only multiplies and fract(): a software driver's sin() costs many times more, and the
// ground's patterns call this five times a pixel.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x),
             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}
float band(float x, float a, float b) { return step(a, x) * step(x, b); }

float shadowed(float lambert) {
#if RECEIVES  // else the item lies wholly outside the shadow map, or there are no shadows
#if BORDER_LIT  // the map reads as lit outside its square: no tests per pixel
  lambert *= 0.15 + 0.85 * texture(u_shadow, vec3(v_light.xy, v_light.z - 0.0015));
#else  // the browser's GL has no border colour
  if (lambert > 0.0) {
    vec3 p = v_light;
    if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0)
      lambert *= 0.15 + 0.85 * texture(u_shadow, vec3(p.xy, p.z - 0.0015));
  }
#endif
#endif
  return lambert;
}

void main() {
  // No discard: a software driver then skips hidden pixels before shading them (opaque items
  // are drawn nearest kinds first, the ground last); see-through ones blend instead.
#if SURFACE == 0 && !TEXTURED
  // Taken at the corners: the same on flat faces, and a software driver saves a normalisation
  // and three interpolated values on every pixel of most of the screen. Unlit items have no
  // sun's term (u_lit_sun is nothing), so no test per pixel of whether the item is lit.
  float lambert = shadowed(v_lambert);
#if FOGGED
  float fog = clamp((length(v_from_eye) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0);
  // mix(base + sun * lambert, fog colour, fog)
  o_colour = vec4(u_lit_base + u_fog_less_base * fog + u_lit_sun * (lambert * (1.0 - fog)), ALPHA(u_colour.a));
#else
  o_colour = vec4(u_lit_base + u_lit_sun * lambert, ALPHA(u_colour.a));
#endif
#else
#if TEXTURED
  vec4 base = texture(u_texture, v_uv) * u_colour;
#else  // most items: a read of the white pixel per pixel saved
  vec4 base = u_colour;
#endif
  vec3 rgb = base.rgb;
#if SURFACE == 3 || SURFACE == 5  // the glint needs the normal per pixel; elsewhere the corners'
  vec3 n = normalize(v_normal);   // light serves, the same on the flat pieces these surfaces are
#endif
  float shine = 0.0;   // strength of the sun's glint
  float glow = 0.0;    // 1: lit by itself
  vec2 xz = v_world.xz;
#if SURFACE == 1  // road: kerbs, edge lines, a dashed centre line on grainy asphalt
  float u = v_uv.x;
    rgb *= 0.9 + 0.18 * hash(floor(xz * 9.0));
    float kerb = 1.0 - band(u, 0.045, 0.955);
    float stripe = step(0.5, fract(v_uv.y * 0.5));
    rgb = mix(rgb, mix(vec3(0.86, 0.12, 0.1), vec3(0.93), stripe), kerb);
    float lines = band(u, 0.065, 0.085) + band(u, 0.915, 0.935) +
                  band(abs(u - 0.5), 0.0, 0.009) * step(0.45, fract(v_uv.y / 6.0));
    rgb = mix(rgb, vec3(0.92, 0.92, 0.86), min(lines, 1.0) * (1.0 - kerb));
#elif SURFACE == 2  // grass: patches and blades
    rgb *= 0.8 + 0.28 * noise(xz * 0.3) + 0.1 * hash(floor(xz * 5.0));
#elif SURFACE == 3  // water: moving ripples, a glint of the sun, a deep blue
    float r = noise(xz * 0.9 + u_time * vec2(0.5, 0.3)) + noise(xz * 2.3 - u_time * vec2(0.3, 0.6));
    rgb = mix(rgb * 0.7, rgb * 1.35 + vec3(0.05, 0.1, 0.12), 0.5 * r);
    n = normalize(n + vec3(r - 1.0, 0.0, noise(xz * 1.7 + u_time * 0.4) - 0.5) * 0.35);
    shine = 1.0;
#elif SURFACE == 4  // fire: rising tongues from deep red to yellow, lit by itself
    float f = noise(vec2(v_world.x * 1.6 + v_world.z * 0.7, v_world.y * 2.5 - u_time * 3.5)) +
              0.5 * noise(xz * 3.0 + vec2(0.0, u_time * 2.0));
    rgb = mix(vec3(0.75, 0.08, 0.02), vec3(1.0, 0.85, 0.2), clamp(f - 0.3, 0.0, 1.0));
    glow = 1.0;
#elif SURFACE == 5  // mud: dark puddles in brown, a little wet sheen
    float m = noise(xz * 0.45) * 0.7 + noise(xz * 2.1) * 0.3;
    rgb *= mix(0.55, 1.15, smoothstep(0.35, 0.7, m));
    shine = 0.25 * (1.0 - smoothstep(0.3, 0.5, m));
#elif SURFACE == 6  // the verge beside a track: loose gravel
    rgb *= 0.72 + 0.45 * hash(floor(xz * 7.0)) * (0.6 + 0.4 * noise(xz * 0.8));
#elif SURFACE == 7  // slow motion: bright arrows sliding along the road
    float arrow = fract(v_world.z * 0.25 - abs(fract(v_world.x * 0.1) - 0.5) * 0.8 - u_time * 0.6);
    rgb = mix(rgb * 0.75, vec3(0.95, 0.85, 1.0), step(0.75, arrow));
    glow = 1.0;
#endif
  if (glow == 0.0) {  // known when the program is built: no test per pixel
#if SURFACE == 3 || SURFACE == 5
    float lambert = shadowed(max(dot(n, u_to_light), 0.0));
#else
    float lambert = shadowed(v_lambert);
#endif
    rgb *= u_ambient + u_light_colour * lambert;
#if SURFACE == 3 || SURFACE == 5
    vec3 to_eye = -normalize(v_from_eye);
    rgb += u_light_colour * pow(max(dot(reflect(-u_to_light, n), to_eye), 0.0), 48.0) * shine * lambert;
#endif
  }
#if FOGGED
  float fog = clamp((length(v_from_eye) - u_fog_range.x) * u_fog_range.y, 0.0, 1.0);
  rgb = mix(rgb, u_fog_colour, fog);
#endif  // else all of the item is nearer than where the fog starts
  o_colour = vec4(rgb, ALPHA(base.a));
#endif
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * (u_model * vec4(a_position, 1.0)); }
)";

const char* kShadowFragment = R"(
out vec4 o_colour;
void main() { o_colour = vec4(1.0); }
)";

// A patch of the frame's map put back as the kept map holds it. Drawn, not blitted: a software
// driver finishes all its queued drawing before each blit into a bound depth map, which cost a
// frame more than all its casters.
const char* kRestoreVertex = R"(
uniform vec4 u_rect;  // the patch in the map's clip space: left, bottom, right, top
void main() {
  int k = gl_VertexID;  // a strip: bottom left, bottom right, top left, top right
  gl_Position = vec4(k == 1 || k == 3 ? u_rect.z : u_rect.x, k >= 2 ? u_rect.w : u_rect.y, 0.0, 1.0);
}
)";

const char* kRestoreFragment = R"(
uniform highp sampler2D u_kept;
void main() { gl_FragDepth = texelFetch(u_kept, ivec2(gl_FragCoord.xy), 0).r; }
)";

}  // namespace

ScenePass::ScenePass(int shadow_map_size, bool smooth_shadows)
    : shadow_program_("shadow", kShadowVertex, kShadowFragment),
      restore_program_("shadow restore", kRestoreVertex, kRestoreFragment),
      shadow_size_(shadow_map_size) {
  s_model_ = shadow_program_.uniform("u_model");
  s_light_view_proj_ = shadow_program_.uniform("u_light_view_proj");
  r_rect_ = restore_program_.uniform("u_rect");
  glUseProgram(restore_program_.id());
  glUniform1i(restore_program_.uniform("u_kept"), 2);
  glUseProgram(0);
  glGenVertexArrays(1, &restore_vao_);  // the patches' corners need no buffers, but a VAO bound

  if (shadow_size_ > 0) {
    // Filtered lookups soften the edges; a software driver pays four reads a pixel for them.
    const GLint filter = smooth_shadows ? GL_LINEAR : GL_NEAREST;
    // The kept map is only read back texel by texel.
    const bool complete = make_depth_target(GL_NEAREST, false, kept_fbo_, kept_map_) &&
                          make_depth_target(filter, true, shadow_fbo_, shadow_map_);
    if (!complete) {  // no shadows rather than no picture
      for (GLuint* fbo : {&kept_fbo_, &shadow_fbo_})
        if (*fbo) glDeleteFramebuffers(1, fbo);
      for (GLuint* map : {&kept_map_, &shadow_map_})
        if (*map) glDeleteTextures(1, map);
      kept_fbo_ = kept_map_ = shadow_fbo_ = shadow_map_ = 0;
    }
  }
}

ScenePass::Shading& ScenePass::shading_at(int i) {
  Shading& v = shading_[i];
  if (v.program.id() != 0) return v;
  const std::string fragment = "#define SURFACE " + std::to_string(i & 7) + "\n#define TEXTURED " +
                               std::to_string(i & kTextured ? 1 : 0) + "\n#define FOGGED " +
                               std::to_string(i & kFogless ? 0 : 1) + "\n#define RECEIVES " +
                               std::to_string(i & kUnshadowed ? 0 : 1) + "\n#define SEE_THROUGH " +
                               std::to_string(i & kSeeThrough ? 1 : 0) + "\n#define BORDER_LIT " +
                               std::to_string(kBorderLit ? 1 : 0) + "\n" + kFragment;
  v.program = Program(("scene " + std::to_string(i)).c_str(), kVertex, fragment.c_str());
  const Program& p = v.program;
  v.model = p.uniform("u_model");
  v.normal_matrix = p.uniform("u_normal_matrix");
  v.view_proj = p.uniform("u_view_proj");
  v.to_shadow_map = p.uniform("u_to_shadow_map");
  v.camera = p.uniform("u_camera");
  v.colour = p.uniform("u_colour");
  v.uv_scale = p.uniform("u_uv_scale");
  v.time = p.uniform("u_time");
  v.to_light = p.uniform("u_to_light");
  v.light_colour = p.uniform("u_light_colour");
  v.ambient = p.uniform("u_ambient");
  v.fog_colour = p.uniform("u_fog_colour");
  v.fog_range = p.uniform("u_fog_range");
  v.lit_base = p.uniform("u_lit_base");
  v.lit_sun = p.uniform("u_lit_sun");
  v.fog_less_base = p.uniform("u_fog_less_base");
  v.texture = p.uniform("u_texture");
  v.shadow = p.uniform("u_shadow");
  glUseProgram(p.id());
  glUniform1i(v.texture, 0);
  glUniform1i(v.shadow, 1);
  return v;
}

bool ScenePass::make_depth_target(GLint filter, bool compared, GLuint& fbo, GLuint& map) const {
  glGenTextures(1, &map);
  glBindTexture(GL_TEXTURE_2D, map);
#if R20_BORDER_LIT
  // Float depths cost a software driver less to write and to compare than 24-bit ones, which it
  // converts each time. (The browser keeps 24 bits: WebGL 2 does not promise to filter float
  // depths, which the smooth shadows on a GPU need.)
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, shadow_size_, shadow_size_, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
#else
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
#if R20_BORDER_LIT
  // Outside the map's square the depth reads as farther than anything: lit. Not 1, the far
  // plane: against a float map what lies past that plane (far ground under a low sun) is
  // compared as it is, not first brought back to 1.
  const GLfloat far[4] = {3.0e38f, 3.0e38f, 3.0e38f, 3.0e38f};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
#else
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, compared ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

ScenePass::~ScenePass() {
  glDeleteVertexArrays(1, &restore_vao_);
  for (GLuint fbo : {kept_fbo_, shadow_fbo_})
    if (fbo) glDeleteFramebuffers(1, &fbo);
  for (GLuint map : {kept_map_, shadow_map_})
    if (map) glDeleteTextures(1, &map);
}

namespace {

// A running hash of what the kept shadow map shows; the same value means the same picture.
struct MapKey {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void add(std::uint64_t x) {
    h ^= x;
    h *= 0x100000001b3ull;
    h ^= h >> 29;
  }
  void add(const glm::mat4& m) {
    std::uint64_t words[8];  // memcpy, not bit_cast: the browser build's library has no bit_cast
    static_assert(sizeof words == sizeof m);
    std::memcpy(words, glm::value_ptr(m), sizeof words);
    for (std::uint64_t w : words) add(w);
  }
};

MeshId caster_mesh(const DrawItem& it) { return it.shadow_mesh ? it.shadow_mesh : it.mesh; }

}  // namespace

// Patches that touch or overlap become one, so a vehicle's parts cost one copy.
void ScenePass::add_patch(Patch p) {
  if (p.x0 >= p.x1 || p.y0 >= p.y1) return;  // outside the map
  for (std::size_t i = 0; i < patches_.size();) {
    const Patch& q = patches_[i];
    if (p.x0 <= q.x1 && q.x0 <= p.x1 && p.y0 <= q.y1 && q.y0 <= p.y1) {
      p = {std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1), std::max(p.y1, q.y1)};
      patches_.erase(patches_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;  // the grown patch may now reach others
    } else {
      ++i;
    }
  }
  patches_.push_back(p);
}

glm::mat4 ScenePass::draw_shadows(const SceneView& view, const MeshTable& meshes,
                                  FrameStats& stats) {
  const float r = std::max(view.shadows.radius, 1.0f);
  glm::vec3 dir = view.light.direction;
  dir = glm::length(dir) > 0.0f ? glm::normalize(dir) : glm::vec3{0, -1, 0};
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3{0, 0, 1} : glm::vec3{0, 1, 0};
  // Snapped to whole texels so the shadows' edges do not crawl as the camera moves.
  const float texel = 2.0f * r / static_cast<float>(shadow_size_);
  glm::mat4 light_view = glm::lookAtLH(glm::vec3{0.0f}, dir, up);
  glm::vec3 c = glm::vec3(light_view * glm::vec4(view.shadows.area_centre(), 1.0f));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const glm::mat4 proj = glm::orthoLH_NO(c.x - r, c.x + r, c.y - r, c.y + r, c.z - 3.0f * r, c.z + 3.0f * r);
  const glm::mat4 light_view_proj = proj * light_view;

  // Casters in the order the caller gave them, which does not follow the camera: the kept map
  // of the ones that stay put is drawn again only when one of them (or the area) changed.
  casters_.clear();
  MapKey key;
  key.add(light_view_proj);
  bool any_moving = false;
  for (std::uint32_t i = 0; i < view.items.size(); ++i) {
    const DrawItem& it = view.items[i];
    if (!it.casts_shadow || it.unlit || it.colour.a < 1.0f) continue;
    const MeshId mesh = caster_mesh(it);
    if (mesh == 0 || mesh >= meshes.size() || meshes[mesh].vao == 0) continue;
    casters_.push_back(i);
    if (it.moving) {
      any_moving = true;
      continue;
    }
    key.add(std::uint64_t{mesh} << 32 | meshes[mesh].revision);
    key.add(it.model);
  }

  glViewport(0, 0, shadow_size_, shadow_size_);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // flat pieces cast too
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadow_program_.id());
  glUniformMatrix4fv(s_light_view_proj_, 1, GL_FALSE, glm::value_ptr(light_view_proj));
  auto draw_casters = [&](bool moving) {
    GLuint bound_vao = 0;
    for (std::uint32_t i : casters_) {
      const DrawItem& it = view.items[i];
      if (it.moving != moving) continue;
      const GpuMesh& m = meshes[caster_mesh(it)];
      if (m.vao != bound_vao) glBindVertexArray(bound_vao = m.vao);
      glUniformMatrix4fv(s_model_, 1, GL_FALSE, glm::value_ptr(it.model));
      glDrawElements(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr);
      ++stats.shadow_draw_calls;
    }
  };
  if (!kept_valid_ || key.h != kept_key_) {
    glBindFramebuffer(GL_FRAMEBUFFER, kept_fbo_);
    glClear(GL_DEPTH_BUFFER_BIT);
    draw_casters(false);
    kept_key_ = key.h;
    kept_valid_ = true;
    ++stats.shadow_map_renders;
    // Copied whole: the driver finishes drawing the kept map before it can be read in any case.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
    glBlitFramebuffer(0, 0, shadow_size_, shadow_size_, 0, 0, shadow_size_, shadow_size_, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  } else if (!patches_.empty()) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_ALWAYS);
    glUseProgram(restore_program_.id());
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, kept_map_);
    glBindVertexArray(restore_vao_);
    const float to_clip = 2.0f / static_cast<float>(shadow_size_);
    const auto clip = [&](GLint texel) { return static_cast<float>(texel) * to_clip - 1.0f; };
    for (const Patch& p : patches_) {
      glUniform4f(r_rect_, clip(p.x0), clip(p.y0), clip(p.x1), clip(p.y1));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glUseProgram(shadow_program_.id());
  }
  patches_.clear();
  if (any_moving) {
    // Where each mover lands in the map: its box's corners through the light's projection.
    const float half = 0.5f * static_cast<float>(shadow_size_);
    for (std::uint32_t i : casters_) {
      const DrawItem& it = view.items[i];
      if (!it.moving) continue;
      const GpuMesh& m = meshes[caster_mesh(it)];
      const glm::mat4 to_map = light_view_proj * it.model;
      glm::vec2 lo{1e30f}, hi{-1e30f};
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner = m.centre + m.extent * glm::vec3{k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1};
        const glm::vec2 p{to_map * glm::vec4(corner, 1.0f)};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      // A texel of margin each side: the rasteriser may touch the one a corner falls in.
      const auto texel = [&](float ndc) { return static_cast<GLint>(std::floor((ndc + 1.0f) * half)); };
      add_patch({std::max(texel(lo.x) - 1, 0), std::max(texel(lo.y) - 1, 0),
                 std::min(texel(hi.x) + 2, shadow_size_), std::min(texel(hi.y) + 2, shadow_size_)});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    draw_casters(true);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return light_view_proj;
}

namespace {

constexpr float kBackdropReach = 250.0f;  // metres

struct Bounds {
  glm::vec3 centre;  // in the world
  float reach;       // no point of the item is farther than this from the centre
};

Bounds bounds(const DrawItem& it, const GpuMesh& m) {
  const glm::vec3 x{it.model[0]}, y{it.model[1]}, z{it.model[2]};
  const glm::vec3 half{glm::length(x) * m.extent.x, glm::length(y) * m.extent.y, glm::length(z) * m.extent.z};
  // A box's corner lies as far from its centre as the half sides make together when its axes
  // stay square to each other (most models); a sheared one is held within their sum.
  const float tolerance = 1e-4f * glm::dot(half, half);
  const bool square = std::abs(glm::dot(x * m.extent.x, y * m.extent.y)) <= tolerance &&
                      std::abs(glm::dot(y * m.extent.y, z * m.extent.z)) <= tolerance &&
                      std::abs(glm::dot(x * m.extent.x, z * m.extent.z)) <= tolerance;
  return {it.model * glm::vec4(m.centre, 1.0f), square ? glm::length(half) : half.x + half.y + half.z};
}

}  // namespace

void ScenePass::draw(const SceneView& view, glm::ivec2 viewport, const MeshTable& meshes,
                     const TextureTable& textures, FrameStats& stats, unsigned passes,
                     const glm::vec4* clear) {
  const auto& items = view.items;
  opaque_.clear();
  blended_.clear();
  const glm::vec3 camera = glm::inverse(view.camera.view)[3];
  const bool shadowed = view.shadows.enabled && shadow_fbo_ != 0 && (passes & pass_shadows);
  glm::mat4 light_view_proj{1.0f};
  if (shadowed) light_view_proj = draw_shadows(view, meshes, stats);
  // The shadow map's square is 2 across in the light's clip space (an orthographic projection).
  const float to_map = 1.0f / std::max(view.shadows.radius, 1.0f);
  // How each item is shaded: its surface, whether it has a picture, takes fog and takes shadows.
  const auto shading_of = [&](const DrawItem& it, glm::vec3 centre, float reach) {
    // Fog is nothing nearer than its start: an item all of whose bounds lie that near is drawn
    // by a program without it (the same picture, and most of the scenery near the road).
    const bool fogless = !view.fog.enabled || glm::distance(centre, camera) + reach < view.fog.start;
    bool receives = shadowed && !it.unlit;
    if (receives) {
      const glm::vec4 p = light_view_proj * glm::vec4(centre, 1.0f);
      const float r = reach * to_map;
      receives = std::abs(p.x) - r < 1.0f && std::abs(p.y) - r < 1.0f;
    }
    const bool textured = it.texture < textures.size() && textures[it.texture] && it.texture != 0;
    return (static_cast<int>(it.surface) & 7) | (textured ? kTextured : 0) |
           (fogless ? kFogless : 0) |
           (receives ? 0 : kUnshadowed);
  };
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (it.mesh == 0 || it.mesh >= meshes.size() || meshes[it.mesh].vao == 0) {
      ++stats.skipped_items;
      continue;
    }
    if (it.shadow_only) continue;
    const auto [centre, reach] = bounds(it, meshes[it.mesh]);
    const int shading = shading_of(it, centre, reach);
    if (it.colour.a < 1.0f) {
      blended_.push_back({(view.camera.view * it.model[3]).z, i, shading | kSeeThrough});
    } else {
      // Grouped by program and texture to cut state changes, then nearest first, so that what
      // stands behind fails the depth test before it is shaded.
      const float z = std::max((view.camera.view * glm::vec4(centre, 1.0f)).z, 0.0f);
      // A float that is not negative orders as its bits do; the top 24 of 31 are plenty here.
      std::uint32_t z_bits;  // memcpy, not bit_cast: the browser build's library has no bit_cast
      std::memcpy(&z_bits, &z, sizeof z_bits);
      const std::uint64_t depth = z_bits >> 7;
      // The ground and other backdrops far bigger than the view's surroundings go last of all:
      // drawn early they would be shaded under every road and thing that stands on them.
      const bool backdrop = it.backdrop || reach > kBackdropReach;
      // Programs without fog first: they draw what is near.
      const std::uint64_t group = (backdrop ? 0x100u : 0u) | (it.unlit ? 0x80u : 0u) |
                                  static_cast<std::uint64_t>(shading ^ kFogless);
      opaque_.push_back({(group << 55) | (std::uint64_t{it.texture & 0x7fffu} << 40) | (depth << 16) |
                             (it.mesh & 0xffffu),
                         i, shading});
    }
  }
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Opaque& a, const Opaque& b) { return a.key < b.key; });
  // Far to near (eye-space z grows away from the camera).
  std::stable_sort(blended_.begin(), blended_.end(),
                   [](const Blended& a, const Blended& b) { return a.depth > b.depth; });

  // Clip space (-1..1) to the map's texture coordinates and depth (0..1).
  const glm::mat4 to_shadow_map = glm::translate(glm::mat4{1.0f}, glm::vec3{0.5f}) *
                                  glm::scale(glm::mat4{1.0f}, glm::vec3{0.5f}) * light_view_proj;
  glViewport(0, 0, viewport.x, viewport.y);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Faces are wound counter-clockwise about their outward normal; in the left-handed world that
  // is clockwise on screen.
  glFrontFace(GL_CW);
  // Opaque items and the sky write their colour as it is: blending them would change nothing but
  // make a software driver read back every pixel it shades.
  glDisable(GL_BLEND);
  // Keep the back buffer's alpha at 1 so screenshots stay opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowed ? shadow_map_ : 0);
  glActiveTexture(GL_TEXTURE0);

  const float aspect = static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
  const glm::mat4 view_proj = view.camera.projection(aspect) * view.camera.view;
  glm::vec3 to_light = -view.light.direction;
  to_light = glm::length(to_light) > 0.0f ? glm::normalize(to_light) : glm::vec3{0, 1, 0};
  const float span = view.fog.end - view.fog.start;
  const float fog_scale = view.fog.enabled ? (span > 1e-4f ? 1.0f / span : 1e4f) : 0.0f;
  ++frame_;
  // Set on each program the first time it is bound this frame.
  const auto set_frame_uniforms = [&](Shading& v) {
    v.frame = frame_;
    glUniformMatrix4fv(v.to_shadow_map, 1, GL_FALSE, glm::value_ptr(to_shadow_map));
    glUniformMatrix4fv(v.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(v.camera, 1, glm::value_ptr(camera));
    glUniform3fv(v.to_light, 1, glm::value_ptr(to_light));
    glUniform3fv(v.fog_colour, 1, glm::value_ptr(view.fog.colour));
    glUniform1f(v.time, view.time);
    glUniform2f(v.fog_range, view.fog.start, fog_scale);
  };

  GLuint bound_vao = 0, bound_tex = ~0u;
  int bound_shading = -1, bound_unlit = -1;
  glm::vec4 bound_colour{-1.0f};
  glm::vec2 bound_uv{-1.0f};
  bool front_cw = true;
  Shading* v = nullptr;
  auto draw_one = [&](const DrawItem& it, int shading) {
    const GpuMesh& m = meshes[it.mesh];
    const GLuint tex = shading & kTextured ? textures[it.texture] : textures[0];
    if (shading != bound_shading) {
      bound_shading = shading;
      v = &shading_at(shading);
      glUseProgram(v->program.id());
      if (v->frame != frame_) set_frame_uniforms(*v);
      bound_colour = glm::vec4{-1.0f};
      bound_uv = glm::vec2{-1.0f};
      bound_unlit = -1;
    }
    if (m.vao != bound_vao) glBindVertexArray(bound_vao = m.vao);
    if (tex != bound_tex) glBindTexture(GL_TEXTURE_2D, bound_tex = tex);
    const glm::mat3 basis{it.model};
    // A mirrored model (negative scale) turns its triangles inside out.
    const bool cw = glm::determinant(basis) >= 0.0f;
    if (cw != front_cw) glFrontFace((front_cw = cw) ? GL_CW : GL_CCW);
    const glm::mat3 normal_matrix = glm::inverseTranspose(basis);
    glUniformMatrix4fv(v->model, 1, GL_FALSE, glm::value_ptr(it.model));
    glUniformMatrix3fv(v->normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
    const bool colour_changed = it.colour != bound_colour || (it.unlit ? 1 : 0) != bound_unlit;
    if (it.colour != bound_colour) glUniform4fv(v->colour, 1, glm::value_ptr(bound_colour = it.colour));
    if (it.uv_scale != bound_uv) glUniform2fv(v->uv_scale, 1, glm::value_ptr(bound_uv = it.uv_scale));
    if ((it.unlit ? 1 : 0) != bound_unlit) {
      bound_unlit = it.unlit ? 1 : 0;
      const glm::vec3 ambient = it.unlit ? glm::vec3{1.0f} : view.light.ambient;
      const glm::vec3 sun = it.unlit ? glm::vec3{0.0f} : view.light.colour;
      glUniform3fv(v->ambient, 1, glm::value_ptr(ambient));
      glUniform3fv(v->light_colour, 1, glm::value_ptr(sun));
    }
    if (colour_changed && v->lit_base >= 0) {
      const glm::vec3 colour{it.colour};
      const glm::vec3 lit_base = it.unlit ? colour : colour * view.light.ambient;
      const glm::vec3 lit_sun = it.unlit ? glm::vec3{0.0f} : colour * view.light.colour;
      const glm::vec3 fog_less_base = view.fog.colour - lit_base;
      glUniform3fv(v->lit_base, 1, glm::value_ptr(lit_base));
      glUniform3fv(v->lit_sun, 1, glm::value_ptr(lit_sun));
      glUniform3fv(v->fog_less_base, 1, glm::value_ptr(fog_less_base));
    }
    glDrawElements(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
    stats.triangles += m.index_count / 3;
  };

  glDepthMask(GL_TRUE);
  const bool sky = view.sky.enabled && (passes & pass_sky);
  if (sky || clear) {
    // With a sky, what it shows below the horizon; the sky pass then draws above it, under the
    // scenery.
    const glm::vec3 colour = sky ? SkyPass::below_horizon(view) : glm::vec3(*clear);
    glClearColor(colour.r, colour.g, colour.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | (clear ? GL_DEPTH_BUFFER_BIT : 0));
  }
  if (sky) sky_.draw(view, view_proj, to_light);
  if (passes & pass_opaque) {
    // Handed to the driver in quarters: a software driver's threads then draw the first parts
    // while the rest is still being queued, instead of all of it after. (A flush every 8, 16 or
    // 24 items measured worse than none on level 20; two, three or four parts alike.)
    constexpr std::size_t kParts = 4;
    const std::size_t count = opaque_.size();
    std::size_t part = 1;
    for (std::size_t n = 0; n < count; ++n) {
      draw_one(items[opaque_[n].item], opaque_[n].shading);
      if (part < kParts && n + 1 == count * part / kParts) {
        glFlush();
        ++part;
      }
    }
  }
  glDepthMask(GL_FALSE);  // blended items are seen through, not hidden behind each other
  glEnable(GL_BLEND);
  if (passes & pass_blended)
    for (const Blended& o : blended_) draw_one(items[o.item], o.shading);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace r20::gl
