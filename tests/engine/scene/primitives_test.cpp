// The engine's shapes: the meshes every scene draws and collides with. Checked as the renderer
// and physics get them, with no conversion in between.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene/primitives.h"

namespace r20 {
namespace {

std::vector<std::uint32_t> all_indices(const Mesh& m) {
  std::vector<std::uint32_t> out;
  for (const auto& sub : m.submeshes) out.insert(out.end(), sub.begin(), sub.end());
  return out;
}

float signed_volume(const Mesh& m) {
  const auto ix = all_indices(m);
  float v = 0.0f;
  for (std::size_t i = 0; i + 2 < ix.size(); i += 3)
    v += glm::dot(m.positions[ix[i]], glm::cross(m.positions[ix[i + 1]], m.positions[ix[i + 2]]));
  return v / 6.0f;
}

// Every index in range, every normal of unit length, every triangle with area and wound
// counter-clockwise about the normals its vertices carry.
void expect_well_formed(const Mesh& m) {
  const auto ix = all_indices(m);
  ASSERT_FALSE(ix.empty());
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_EQ(ix.size() % 3, 0u);
  for (auto i : ix) ASSERT_LT(i, m.positions.size());
  for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (std::size_t i = 0; i < ix.size(); i += 3) {
    const auto a = ix[i], b = ix[i + 1], c = ix[i + 2];
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    EXPECT_GT(glm::length(face), 1e-7f) << "triangle " << i / 3 << " has no area";
    EXPECT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0.0f)
        << "triangle " << i / 3 << " is wound against its normals";
  }
}

TEST(ScenePrimitives, ClosedShapesAreSolidAndFitTheUnitBox) {
  const float pi = std::numbers::pi_v<float>;
  const struct {
    const char* kind;
    float volume;  // a positive volume also proves the triangles face outwards
    float tolerance;
    std::size_t vertices;
  } cases[] = {
      {"box", 1.0f, 1e-5f, 24},
      // A 24-sided prism: 24 / 2 * sin(2 pi / 24) * r^2 * h.
      {"cylinder", 12.0f * std::sin(pi / 12.0f) * 0.25f, 1e-4f, 24 * 10},
      {"sphere", 4.0f / 3.0f * pi * 0.125f, 0.04f, 13 * 25},
      {"wedge", 0.5f, 1e-5f, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto m = make_primitive_mesh(c.kind);
    ASSERT_TRUE(m);
    expect_well_formed(*m);
    EXPECT_EQ(m->positions.size(), c.vertices);
    EXPECT_NEAR(signed_volume(*m), c.volume, c.tolerance);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(m->bounds_min[axis], -0.5f, 1e-5f);
      EXPECT_NEAR(m->bounds_max[axis], 0.5f, 1e-5f);
    }
  }
}

// The rounded shapes carry plainer ones for drawing far away: each still solid, fitting the
// same box, with fewer triangles than the one before. Other shapes have none.
TEST(ScenePrimitives, RoundShapesCarryPlainerOnesForTheDistance) {
  for (const char* kind : {"sphere", "cylinder"}) {
    SCOPED_TRACE(kind);
    const auto m = make_primitive_mesh(kind);
    ASSERT_TRUE(m);
    std::size_t triangles = all_indices(*m).size() / 3;
    int levels = 0;
    for (const Mesh* c = m->coarse.get(); c; c = c->coarse.get(), ++levels) {
      SCOPED_TRACE(levels);
      expect_well_formed(*c);
      EXPECT_GT(signed_volume(*c), 0.5f * signed_volume(*m));
      const std::size_t n = all_indices(*c).size() / 3;
      EXPECT_LT(n, triangles);
      triangles = n;
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(c->bounds_min[axis], -0.5f - 1e-5f);
        EXPECT_LE(c->bounds_max[axis], 0.5f + 1e-5f);
      }
    }
    EXPECT_EQ(levels, 3);
    EXPECT_EQ(m->coarse_for, m->version);
  }
  for (const char* kind : {"box", "wedge", "plane", "quad"}) EXPECT_FALSE(make_primitive_mesh(kind)->coarse) << kind;
}

TEST(ScenePrimitives, FlatSquaresFaceTheirAxis) {
  const struct {
    const char* kind;
    Vec3 normal;
  } cases[] = {{"plane", {0, 1, 0}}, {"quad", {0, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto m = make_primitive_mesh(c.kind);
    ASSERT_TRUE(m);
    expect_well_formed(*m);
    const auto ix = all_indices(*m);
    float area = 0.0f;
    for (std::size_t i = 0; i < ix.size(); i += 3) {
      const auto& p = m->positions;
      area += 0.5f * glm::length(glm::cross(p[ix[i + 1]] - p[ix[i]], p[ix[i + 2]] - p[ix[i]]));
    }
    EXPECT_NEAR(area, 1.0f, 1e-5f);
    for (const auto& n : m->normals) EXPECT_EQ(n, c.normal);
  }
}

// Ramps are placed by this shape: full height at the back (z = -0.5), nothing at the front.
TEST(ScenePrimitives, WedgeRisesTowardsItsBack) {
  const auto m = make_primitive_mesh("wedge");
  ASSERT_TRUE(m);
  for (const Vec3& p : m->positions) {
    if (p.y > 0.49f) {
      EXPECT_NEAR(p.z, -0.5f, 1e-5f) << "a top corner away from the back";
    }
  }
  // The slope faces up and forwards, the way a vehicle drives onto it.
  bool slope = false;
  for (const Vec3& n : m->normals)
    if (n.y > 0.1f && n.z > 0.1f) slope = true;
  EXPECT_TRUE(slope);
}

// Seen from its front, a picture on the quad reads the right way round: in the left-handed
// world a viewer on +z has +x on the left, so u grows towards -x; v = 0 is the top row.
TEST(ScenePrimitives, QuadUvsReadFromTheFront) {
  const auto m = make_primitive_mesh("quad");
  ASSERT_TRUE(m);
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    const Vec3 p = m->positions[i];
    EXPECT_NEAR(m->uvs[i].x, 0.5f - p.x, 1e-5f);
    EXPECT_NEAR(m->uvs[i].y, 0.5f - p.y, 1e-5f);
  }
}

TEST(ScenePrimitives, UnknownShapesAreRefused) {
  EXPECT_EQ(make_primitive_mesh("teapot"), nullptr);
  EXPECT_EQ(make_primitive_mesh(""), nullptr);
}

}  // namespace
}  // namespace r20
