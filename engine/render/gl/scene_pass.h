#pragma once
// The 3D pass: the sun's shadow map first (kept between frames while its casters stay put), then
// the sky above the horizon (the colour buffer is cleared to its colour below it), the opaque
// items over it (grouped by program and texture, nearest first, the ground last), and the
// blended items from far to near. Lambert plus ambient shading, texture times colour, surface
// patterns, linear fog.
//
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/gpu_types.h"
#include "engine/render/gl/shader.h"
#include "engine/render/gl/sky_pass.h"

namespace r20::gl {

struct FrameStats;

class ScenePass {
 public:
  ScenePass(int shadow_map_size, bool smooth_shadows);
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;

  // Leaves the default framebuffer bound with `viewport` set. With `clear`, clears it to that
  // colour (the sky's below its horizon, when there is a sky) and its depth, after drawing the
  // shadow map.
  void draw(const SceneView& view, glm::ivec2 viewport, const MeshTable& meshes,
            const TextureTable& textures, FrameStats& stats, unsigned passes,
            const glm::vec4* clear = nullptr);

  // The program for one way of shading (surface | kTextured | kFogless | kUnshadowed |
  // kSeeThrough), built the first time it is asked for: most are never drawn with.
  static constexpr int kTextured = 8, kFogless = 16, kUnshadowed = 32, kSeeThrough = 64;
  static constexpr int kShadings = 128;
  const Program& shading_program(int shading) { return shading_at(shading).program; }

 private:
  struct Opaque {
    std::uint64_t key;  // backdrop or not, unlit or not, program, texture, distance, then mesh
    std::uint32_t item;
    int shading;  // the program's index
  };
  struct Blended {
    float depth;  // eye-space z: larger is farther
    std::uint32_t item;
    int shading;
  };
  bool make_depth_target(GLint filter, bool compared, GLuint& fbo, GLuint& map) const;
  glm::mat4 draw_shadows(const SceneView& view, const MeshTable& meshes, FrameStats& stats);

  // One program per surface, with and without a texture: a software driver runs every branch
  // of a shader for every pixel, so each gets only its own work, chosen when it is built.
  struct Shading {
    Program program;  // 0 until first used
    std::uint64_t frame = 0;  // the last frame its frame-wide uniforms were set for
    GLint model, normal_matrix, view_proj, to_shadow_map, camera, colour, uv_scale, time,
        to_light, light_colour, ambient, fog_colour, fog_range, texture, shadow, lit_base, lit_sun,
        fog_less_base;
  };
  Shading& shading_at(int shading);
  Shading shading_[kShadings];
  std::uint64_t frame_ = 0;
  Program shadow_program_;
  Program restore_program_;
  GLint r_rect_;
  GLuint restore_vao_ = 0;
  SkyPass sky_;
  GLint s_model_, s_light_view_proj_;
  int shadow_size_;
  // The kept map holds the casters that stay put; the frame's map is a copy of it with what
  // moves drawn over. Each frame only the patches the movers covered last time are copied back
  // before they are drawn again: a whole copy costs a software driver as much as half the casters.
  struct Patch {
    GLint x0, y0, x1, y1;  // texels, x1 and y1 past the end
  };
  void add_patch(Patch p);
  GLuint kept_fbo_ = 0, kept_map_ = 0, shadow_fbo_ = 0, shadow_map_ = 0;
  std::uint64_t kept_key_ = 0;
  bool kept_valid_ = false;
  std::vector<std::uint32_t> casters_;
  std::vector<Patch> patches_;  // of the frame's map that differ from the kept one
  std::vector<Opaque> opaque_;
  std::vector<Blended> blended_;  // reused every frame
};

}  // namespace r20::gl
