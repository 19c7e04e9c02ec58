/*
 * Builds triangle meshes on the CPU and derives normals, bounds and a camera-facing matrix from
 * plain vectors. The generators append vertices complete with normals and only then join them by
 * index, because the winding of each triangle is chosen from the normals already stored. Vertices
 * are shared only where position, normal and uv all agree, so hard edges and texture seams get
 * duplicates. Nothing is kept between calls: each generator fills and returns its own mesh.
 */
#include "engine/render/gl/primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace r20::gl {
namespace {

// Pushes to all three arrays together, so the returned index is valid in each of them.
std::uint32_t add_vertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Adds a triangle wound counter-clockwise around the normals of its vertices, so generators only
// have to get the normals right, not the vertex order.
void add_triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // Left unnormalised, since only the sign of its dot product with the summed normals matters. A
  // negative sign means the order is clockwise seen from outside, and swapping two corners
  // reverses it.
  const glm::vec3 face =
      glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  const glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  if (glm::dot(face, n) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat quad around `centre` spanning +-r and +-t, uv (0,0) at centre - r + t.
void add_quad(MeshData& m, glm::vec3 centre, glm::vec3 r, glm::vec3 t, glm::vec3 n) {
  // t points to the top of the image. For quad() this corner is (-0.5, 0.5, 0).
  const auto tl = add_vertex(m, centre - r + t, n, {0, 0});
  const auto bl = add_vertex(m, centre - r - t, n, {0, 1});
  const auto br = add_vertex(m, centre + r - t, n, {1, 1});
  const auto tr = add_vertex(m, centre + r + t, n, {1, 0});
  add_triangle(m, tl, bl, br);
  add_triangle(m, tl, br, tr);
}

}  // namespace

MeshData box() {
  MeshData m;
  // Half-length axes: f[0] serves as the offset from the origin to the face's centre and, once
  // normalised, as its normal.
  const glm::vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  // (normal, right, up) per face, with right x up = normal.
  const glm::vec3 faces[6][3] = {{x, -z, y},  {-x, z, y}, {z, x, y},
                                 {-z, -x, y}, {y, x, -z}, {-y, x, z}};
  for (const auto& f : faces) add_quad(m, f[0], f[1], f[2], glm::normalize(f[0]));
  return m;
}

MeshData plane() {
  MeshData m;
  // Up is -z here, so that right x up gives +y; the top row of the texture lies along z = -0.5.
  add_quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 1, 0});
  return m;
}

MeshData quad() {
  MeshData m;
  add_quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 1});
  return m;
}

MeshData ramp() {
  MeshData m;
  const float h = 0.5f;
  add_quad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});                           // floor
  add_quad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});                             // back
  // Right is -x, so the texture is not mirrored when seen from outside. The up vector (0, h, h)
  // runs from the low front edge to the top of the back.
  add_quad(m, {0, 0, 0}, {-h, 0, 0}, {0, h, h}, glm::normalize(glm::vec3{0, 1, -1}));  // slope
  // The same corner order serves both sides: add_triangle keeps it for -x and swaps it for +x.
  for (float sx : {-1.0f, 1.0f}) {
    const glm::vec3 n{sx, 0, 0};
    const auto low = add_vertex(m, {sx * h, -h, -h}, n, {0, 1});
    const auto foot = add_vertex(m, {sx * h, -h, h}, n, {1, 1});
    const auto top = add_vertex(m, {sx * h, h, h}, n, {1, 0});
    add_triangle(m, low, foot, top);
  }
  return m;
}

MeshData cylinder(int segments) {
  // Fewer than three steps would enclose no volume.
  segments = std::max(segments, 3);
  MeshData m;
  const float r = 0.5f, h = 0.5f;
  // Side: a column of two vertices per step, the seam doubled so u can run 0..1.
  const auto side0 = static_cast<std::uint32_t>(m.positions.size());
  // Runs to i == segments inclusive: 24 segments give 25 columns, the last in the same place as
  // the first but with u = 1.
  for (int i = 0; i <= segments; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(segments);
    const float a = u * glm::two_pi<float>();
    const glm::vec3 n{std::cos(a), 0, std::sin(a)};
    add_vertex(m, {r * n.x, h, r * n.z}, n, {u, 0});
    add_vertex(m, {r * n.x, -h, r * n.z}, n, {u, 1});
  }
  for (int i = 0; i < segments; ++i) {
    // Column i starts at side0 + 2i, top vertex first. For i = 1 that is t0 = 2, b0 = 3, t1 = 4,
    // b1 = 5.
    const auto t0 = side0 + 2 * static_cast<std::uint32_t>(i), b0 = t0 + 1, t1 = t0 + 2,
               b1 = t0 + 3;
    add_triangle(m, t0, b0, b1);
    add_triangle(m, t0, b1, t1);
  }
  // Caps: a fan around a centre vertex each.
  for (float sy : {1.0f, -1.0f}) {
    const glm::vec3 n{0, sy, 0};
    const auto centre = add_vertex(m, {0, sy * h, 0}, n, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(segments) * glm::two_pi<float>();
      const glm::vec3 p{r * std::cos(a), sy * h, r * std::sin(a)};
      add_vertex(m, p, n, {p.x + 0.5f, p.z + 0.5f});
      // Rim vertex i is at centre + 1 + i, so this joins the previous rim vertex to the one just
      // added. The first has no predecessor.
      if (i > 0) add_triangle(m, centre, centre + i, centre + i + 1);
    }
  }
  return m;
}

MeshData sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  // With a single ring both rows would be poles, and the two guards below would drop every
  // triangle.
  rings = std::max(rings, 2);
  MeshData m;
  for (int ring = 0; ring <= rings; ++ring) {
    const float v = static_cast<float>(ring) / static_cast<float>(rings);
    const float polar = v * glm::pi<float>();
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float a = u * glm::two_pi<float>();
      const glm::vec3 n{std::sin(polar) * std::cos(a), std::cos(polar),
                        std::sin(polar) * std::sin(a)};
      // Each pole is stored segments + 1 times, so that every column has its own u there.
      add_vertex(m, 0.5f * n, n, {u, v});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      // Rows are segments + 1 vertices long: with 24 segments, ring 2 and s 3 give a = 2 * 25 + 3
      // = 53, and b = 78 is straight below it.
      const auto a = static_cast<std::uint32_t>(ring) * row + static_cast<std::uint32_t>(s);
      const auto b = a + row, c = b + 1, d = a + 1;
      // At the poles one of the two triangles would have no area.
      if (ring != 0) add_triangle(m, a, b, d);
      if (ring != rings - 1) add_triangle(m, d, b, c);
    }
  }
  return m;
}

MeshData road_strip(std::span<const glm::vec3> centre, float width, float uv_length) {
  MeshData m;
  // Drop repeated points: they have no direction.
  std::vector<glm::vec3> pts;
  pts.reserve(centre.size());
  for (const auto& p : centre)
    if (pts.empty() || glm::distance(pts.back(), p) > 1e-5f) pts.push_back(p);
  // A path with no direction or a band with no width gives an empty mesh, not an error.
  if (pts.size() < 2 || width <= 0.0f) return m;
  if (uv_length <= 0.0f) uv_length = width;

  const glm::vec3 up{0, 1, 0};
  const float half = 0.5f * width;
  // Crossing with up drops the vertical part, so the band never banks sideways. A vertical
  // direction has no right of its own and takes the fallback.
  auto right_of = [&](glm::vec3 dir, glm::vec3 fallback) {
    const glm::vec3 r = glm::cross(dir, up);
    const float len = glm::length(r);
    return len > 1e-6f ? r / len : fallback;
  };

  glm::vec3 prev_right{1, 0, 0};
  float along = 0.0f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const glm::vec3 in = i > 0 ? glm::normalize(pts[i] - pts[i - 1]) : glm::vec3{0};
    const glm::vec3 out = i + 1 < pts.size() ? glm::normalize(pts[i + 1] - pts[i]) : glm::vec3{0};
    // Both are unit vectors, so the sum bisects the bend however long the segments are. It
    // vanishes when the path doubles back, and normalising it then would divide by zero.
    glm::vec3 tangent = in + out;
    if (glm::length(tangent) < 1e-4f) tangent = i + 1 < pts.size() ? out : in;  // ends, U-turns
    tangent = glm::normalize(tangent);

    const glm::vec3 right = right_of(tangent, prev_right);
    // Mitre: widen at a bend so each segment keeps its full width; capped for sharp turns.
    float scale = 1.0f;
    if (i > 0 && i + 1 < pts.size()) {
      // On a level path c is the cosine of half the turn: a 90 degree bend gives 0.707 and a scale
      // of 1.414. The floor of 0.5 limits the scale to 2, reached at 120 degrees.
      const float c = glm::dot(right, right_of(out, right));
      scale = 1.0f / std::max(c, 0.5f);
    }
    const glm::vec3 normal = glm::normalize(glm::cross(right, tangent));
    if (i > 0) along += glm::distance(pts[i], pts[i - 1]);
    const float v = along / uv_length;
    add_vertex(m, pts[i] - right * (half * scale), normal, {0, v});
    add_vertex(m, pts[i] + right * (half * scale), normal, {1, v});
    if (i > 0) {
      // Point i owns vertices 2i (left) and 2i + 1 (right); i = 1 joins 2 and 3 to 0 and 1.
      const auto l1 = static_cast<std::uint32_t>(2 * i), r1 = l1 + 1, l0 = l1 - 2, r0 = l1 - 1;
      add_triangle(m, l0, l1, r1);
      add_triangle(m, l0, r1, r0);
    }
    prev_right = right;
  }
  return m;
}

void compute_normals(MeshData& mesh) {
  mesh.normals.assign(mesh.positions.size(), glm::vec3{0});
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const auto a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // Triangles with an index out of range are skipped, and leftover indices that do not make up a
    // triangle are ignored.
    if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size())
      continue;
    // The cross product's length is twice the area, which weights big faces more.
    const glm::vec3 face =
        glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
    mesh.normals[a] += face;
    mesh.normals[b] += face;
    mesh.normals[c] += face;
  }
  for (auto& n : mesh.normals) {
    const float len = glm::length(n);
    // A vertex with no triangles, or whose faces cancel out, gets +y instead of a division by
    // zero.
    n = len > 1e-12f ? n / len : glm::vec3{0, 1, 0};
  }
}

Bounds bounds(const MeshData& mesh) {
  if (mesh.positions.empty()) return {};
  // Starts from a real vertex: starting from zero would stretch the box to the origin.
  Bounds b{mesh.positions.front(), mesh.positions.front()};
  for (const auto& p : mesh.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

glm::mat4 billboard(const glm::mat4& view, glm::vec3 centre, glm::vec2 size) {
  // The rows of the view's rotation are the camera's right, up and backward axes in the world.
  const glm::vec3 right{view[0][0], view[1][0], view[2][0]};
  const glm::vec3 up{view[0][1], view[1][1], view[2][1]};
  const glm::vec3 back{view[0][2], view[1][2], view[2][2]};
  glm::mat4 m{1.0f};
  // The quad is one unit wide, so scaling the axes sets its size: with size {2, 1} its corner
  // (0.5, 0.5, 0) lands at centre + right + 0.5 * up.
  m[0] = glm::vec4(right * size.x, 0);
  m[1] = glm::vec4(up * size.y, 0);
  m[2] = glm::vec4(back, 0);
  m[3] = glm::vec4(centre, 1);
  return m;
}

}  // namespace r20::gl
