#pragma once
// The 3D pass: Lambert plus ambient shading, texture times colour, linear fog; opaque items
// first (grouped by texture and mesh), then blended ones from far to near.
//
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <cstdint>
#include <vector>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/gpu_types.h"
#include "engine/render/gl/shader.h"

namespace r20::gl {

struct FrameStats;

class ScenePass {
 public:
  ScenePass();
  void draw(const SceneView& view, float aspect, const MeshTable& meshes,
            const TextureTable& textures, FrameStats& stats);

 private:
  struct Opaque {
    std::uint64_t key;  // texture, then mesh
    std::uint32_t item;
  };
  struct Blended {
    float depth;  // view-space z: more negative is farther
    std::uint32_t item;
  };
  Program program_;
  GLint u_model_, u_normal_matrix_, u_view_proj_, u_camera_, u_colour_, u_unlit_, u_to_light_,
      u_light_colour_, u_ambient_, u_fog_colour_, u_fog_range_, u_texture_;
  std::vector<Opaque> opaque_;
  std::vector<Blended> blended_;  // reused every frame
};

}  // namespace r20::gl
