#pragma once
// Geometry as the CPU sees it, before upload. Plain data with no GL in sight, so headless code
// (collision shapes, tests) can build and inspect the same meshes the renderer draws.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace r20::gl {

// Triangles are counter-clockwise seen from the side the normal points to; that side is drawn
// and the other is culled. Texture v = 0 is the top row of the image.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // empty: computed from the triangles at upload
  std::vector<glm::vec2> uvs;      // empty: all zero
  std::vector<std::uint32_t> indices;

  std::size_t vertex_count() const { return positions.size(); }
  std::size_t triangle_count() const { return indices.size() / 3; }
};

}  // namespace r20::gl
