// Generated meshes that every scene can name: unit-sized, centred on the origin. These are the
// only meshes of the game: drawn, collided with and tested as they come out of here.
#include "engine/scene/primitives.h"

#include <cmath>
#include <iterator>
#include <numbers>

namespace r20 {

void Mesh::recompute_bounds() {
  if (positions.empty()) return;
  bounds_min = bounds_max = positions[0];
  for (const Vec3& p : positions) {
    bounds_min = glm::min(bounds_min, p);
    bounds_max = glm::max(bounds_max, p);
  }
}

namespace {
// Corners a, b, c, d run counter-clockwise about the normal n (cross(b - a, c - a) points along
// it); u runs from a to b, v from a to d.
void add_quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n,
              std::initializer_list<Vec2> uvs = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), uvs);
  m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void box(Mesh& m) {
  const float h = 0.5f;
  // Each face counter-clockwise about its outward normal.
  add_quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  add_quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  add_quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  add_quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  add_quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  add_quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
}

// A ramp: full height at the back (z = -0.5), zero at the front (z = +0.5).
void wedge(Mesh& m) {
  const float h = 0.5f;
  const Vec3 slope = glm::normalize(Vec3(0, 1, 1));
  add_quad(m, {-h, -h, h}, {h, -h, h}, {h, h, -h}, {-h, h, -h}, slope);
  add_quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  add_quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  for (float x : {h, -h}) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
    for (Vec3 p : {Vec3(x, -h, -h), Vec3(x, -h, h), Vec3(x, h, -h)}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
      m.uvs.emplace_back(p.z + h, p.y + h);
    }
    if (x > 0) m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 2, base + 1});
    else m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 1, base + 2});
  }
}

void cylinder(Mesh& m, int segments) {
  const float pi2 = 2.0f * std::numbers::pi_v<float>;
  for (int i = 0; i < segments; ++i) {
    const float a0 = pi2 * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = pi2 * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 p0(0.5f * std::cos(a0), 0, 0.5f * std::sin(a0));
    const Vec3 p1(0.5f * std::cos(a1), 0, 0.5f * std::sin(a1));
    const Vec3 n = glm::normalize(Vec3(std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)));
    add_quad(m, p1 + Vec3(0, -0.5f, 0), p0 + Vec3(0, -0.5f, 0), p0 + Vec3(0, 0.5f, 0), p1 + Vec3(0, 0.5f, 0), n);
    for (float y : {0.5f, -0.5f}) {
      const auto base = static_cast<std::uint32_t>(m.positions.size());
      const Vec3 cn(0, y > 0 ? 1.0f : -1.0f, 0);
      for (Vec3 p : {Vec3(0, y, 0), p0 + Vec3(0, y, 0), p1 + Vec3(0, y, 0)}) {
        m.positions.push_back(p);
        m.normals.push_back(cn);
        m.uvs.emplace_back(p.x + 0.5f, p.z + 0.5f);
      }
      if (y > 0) m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 2, base + 1});
      else m.submeshes[0].insert(m.submeshes[0].end(), {base, base + 1, base + 2});
    }
  }
}

void sphere(Mesh& m, int rings, int segments) {
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float phi = v * pi;
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float th = u * 2.0f * pi;
      const Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      m.positions.push_back(0.5f * n);
      m.normals.push_back(n);
      m.uvs.emplace_back(u, v);
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = r * row + s, b = a + row;
      // The rows at the poles close into fans: their other triangle would have no area.
      if (r > 0) m.submeshes[0].insert(m.submeshes[0].end(), {a, a + 1, b});
      if (r + 1 < static_cast<std::uint32_t>(rings)) m.submeshes[0].insert(m.submeshes[0].end(), {a + 1, b + 1, b});
    }
}

// Rounded shapes with fewer sides for the distance, each with a plainer one again: far away
// their extra triangles cost a software driver far more than they show.
std::shared_ptr<Mesh> coarser(void (*shape)(Mesh&, int, int), const int (*detail)[2], int levels) {
  if (levels == 0) return nullptr;
  auto m = std::make_shared<Mesh>();
  m->submeshes.resize(1);
  shape(*m, detail[0][0], detail[0][1]);
  m->recompute_bounds();
  m->coarse = coarser(shape, detail + 1, levels - 1);
  return m;
}
void cylinder_sides(Mesh& m, int segments, int) { cylinder(m, segments); }
constexpr int kSphereDetail[][2] = {{8, 16}, {5, 10}, {4, 8}};  // rings, segments
constexpr int kCylinderDetail[][2] = {{12, 0}, {8, 0}, {6, 0}};  // segments
constexpr int kPlainer = static_cast<int>(std::size(kSphereDetail));
static_assert(std::size(kCylinderDetail) == kPlainer);
}  // namespace

std::unique_ptr<Mesh> make_primitive_mesh(const std::string& kind) {
  auto m = std::make_unique<Mesh>();
  m->submeshes.resize(1);
  if (kind == "box") box(*m);
  else if (kind == "wedge") wedge(*m);
  else if (kind == "plane") add_quad(*m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
  // Seen from its front (+z) in the left-handed world, +x is on the left: u runs from right to
  // left so a picture reads the right way round, v = 0 is the picture's top.
  else if (kind == "quad")
    add_quad(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1},
             {Vec2(1, 1), Vec2(0, 1), Vec2(0, 0), Vec2(1, 0)});
  else if (kind == "cylinder") {
    cylinder(*m, 24);
    m->coarse = coarser(cylinder_sides, kCylinderDetail, kPlainer);
  } else if (kind == "sphere") {
    sphere(*m, 12, 24);
    m->coarse = coarser(sphere, kSphereDetail, kPlainer);
  } else {
    return nullptr;
  }
  m->shape = kind;
  m->recompute_bounds();
  return m;
}

}  // namespace r20
