#pragma once
// The GL renderer's copies of the engine's meshes and textures. Each copy hangs on its asset's
// `gpu` handle, so an asset that goes (with the scene that owned it) frees its copy too; the
// copies of a scene's private meshes go when the scene changes, even if the meshes stay.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl/draw_list.h"

namespace r20 {

struct Mesh;
struct Texture;
namespace gl {
class Renderer;
}

class GpuCache {
 public:
  explicit GpuCache(gl::Renderer& renderer);
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // Uploads on first use and again after the mesh changed; 0 for nullptr.
  gl::MeshId mesh(Mesh* m);
  // A missing picture draws as its colour (0).
  gl::TextureId texture(Texture* t);
  // Frees the copies of assets that went since the last call.
  void collect();
  // The scene changed: frees the copies of every private (non-shared) mesh; one still in use
  // is uploaded again when it is next drawn.
  void drop_private();

  std::size_t meshes_on_gpu() const;  // for tests

 private:
  struct Shared;
  struct Handle;
  gl::Renderer& renderer_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace r20
