#pragma once
// Mesh generators for the shapes the game builds its levels from, and a little geometry that goes
// with them. No GL here: headless code and tests use the same shapes the renderer draws.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>

#include "engine/render/gl/mesh_data.h"

namespace r20::gl {

// Closed shapes fit the unit box [-0.5, 0.5]^3 and are scaled by their model matrix.
MeshData box();                                      // flat faces, each with uvs 0..1
MeshData cylinder(int segments = 24);                // axis y, radius 0.5, height 1, with caps
MeshData sphere(int segments = 24, int rings = 16);  // radius 0.5, v = 0 at the top pole
MeshData ramp();   // wedge: floor at y = -0.5, rising along +z to a vertical back at z = +0.5
MeshData plane();  // unit square in XZ facing +y
MeshData quad();   // unit square in XY facing +z; use with billboard()

// A flat band `width` wide following `centre` (at least two points; repeated points are skipped).
// Corners are mitred so the band keeps its width. u runs 0 (left, seen driving along the points)
// to 1 (right); v is the distance along the centre line divided by `uv_length` (0: the width),
// so a square texture tiles without stretching.
MeshData road_strip(std::span<const glm::vec3> centre, float width, float uv_length = 0.0f);

// Fills `mesh.normals` with smooth, area-weighted vertex normals from its triangles.
void compute_normals(MeshData& mesh);

struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};
Bounds bounds(const MeshData& mesh);

// Model matrix for quad() so it faces a camera with this view matrix, centred at `centre`,
// `size` wide and high in world units. For particles and sprites.
glm::mat4 billboard(const glm::mat4& view, glm::vec3 centre, glm::vec2 size);

}  // namespace r20::gl
