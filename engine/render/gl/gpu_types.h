#pragma once
// What the renderer keeps per uploaded resource.
#include <epoxy/gl.h>  // GL types; the first GL header everywhere

#include <glm/vec3.hpp>
#include <vector>

namespace r20::gl {

struct GpuMesh {
  GLuint vao = 0;  // 0: freed or never made
  GLuint vbo = 0;
  GLuint ebo = 0;
  GLsizei index_count = 0;
  unsigned revision = 0;   // counts updates of its contents under the same id
  glm::vec3 centre{0.0f};  // the middle of its vertices' bounds, in its own space
  glm::vec3 extent{0.0f};  // half the size of those bounds
};

// Both indexed by id; slot 0 of the textures is a white pixel, used for "no texture".
using MeshTable = std::vector<GpuMesh>;
using TextureTable = std::vector<GLuint>;

}  // namespace r20::gl
