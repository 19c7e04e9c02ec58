// Rounded shapes far from the camera are drawn with fewer sides, on their own and merged into
// patches of scenery, and cast their shadows with one shape; a mesh changed after it was made
// keeps its own shape at any distance. What lies wholly in the fog is not drawn at all, and the
// ground near the camera is drawn in pieces that need none.
// The suite's name starts with RenderGl like the other tests that need the GL driver, whose
// leaks at exit are not ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render_list.h"
#include "engine/scene/assets.h"
#include "tests/engine/render/hidden_renderer.h"
#include "tests/helpers/launch.h"

namespace r20::test {

// Anything with a behaviour of its own may move its object: it is never merged.
class Roamer final : public Behaviour {
  R20_COMPONENT(Roamer)
};
void Roamer::reflect(TypeBuilder<Roamer>&) {}

namespace {

class RenderGlDetail : public testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.renderer) GTEST_SKIP() << "no GL device: " << gl_.error;
    gpu_ = std::make_unique<GpuCache>(*gl_.renderer);
    list_ = std::make_unique<RenderList>(*gpu_);
    eye_ = w().create_object("Eye");
    eye_->add_component<Camera>();  // looking along +z
    w().adopt(eye_);
  }
  World& w() { return launch_.world(); }
  SceneObject* piece(Mesh* mesh, Vec3 at, bool roams) {
    SceneObject* o = w().create_object("piece");
    o->set_position(at);
    o->set_local_scale(Vec3(2.0f));
    o->add_component<MeshRenderer>()->meshAsset = mesh;
    if (roams) o->add_component<Roamer>();
    w().adopt(o);
    return o;
  }
  void frames(int n) {
    for (int f = 0; f < n; ++f) {
      Color background;
      ASSERT_TRUE(list_->build_view(w(), 1.0f, view_, background));
    }
  }
  // The mesh drawn for the item at `at` (merged patches are drawn at the origin: their mesh is
  // in world space).
  gl::MeshId drawn_at(Vec3 at) const {
    for (const gl::DrawItem& it : view_.items)
      if (!it.shadow_only && glm::length(Vec3(it.model[3]) - at) < 1e-3f) return it.mesh;
    return 0;
  }
  gl::MeshId id(Mesh* m) { return gpu_->mesh(m); }

  HiddenRenderer gl_{"detail test"};
  Launch launch_;
  std::unique_ptr<GpuCache> gpu_;
  std::unique_ptr<RenderList> list_;
  SceneObject* eye_ = nullptr;
  gl::SceneView view_;
};

TEST_F(RenderGlDetail, FarShapesOnTheirOwnDrawWithFewerSides) {
  Mesh* sphere = w().assets().mesh("sphere");
  Mesh* box = w().assets().mesh("box");
  ASSERT_TRUE(sphere && sphere->coarse && sphere->coarse->coarse && sphere->coarse->coarse->coarse);
  const struct {
    float z;
    Mesh* mesh;
    Mesh* want;
  } cases[] = {
      {20, sphere, sphere},                         // near: as it is
      {80, sphere, sphere->coarse.get()},           // some way off
      {160, sphere, sphere->coarse->coarse.get()},  // far
      {400, sphere, sphere->coarse->coarse->coarse.get()},  // farther
      {400, box, box},                              // a box has nothing plainer
  };
  for (const auto& c : cases) piece(c.mesh, {c.mesh == box ? 5.0f : 0.0f, 0, c.z}, true);
  frames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(drawn_at({c.mesh == box ? 5.0f : 0.0f, 0, c.z}), id(c.want));
  }
}

// The shadow map keeps one shape for each caster whatever the camera's distance picks to draw,
// so the kept map of still casters is not drawn again as the camera comes closer.
TEST_F(RenderGlDetail, ShadowsCastWithOneShapeAtEveryDistance) {
  Mesh* sphere = w().assets().mesh("sphere");
  piece(sphere, {0, 0, 50}, true);
  gl::MeshId drawn[2], cast[2];
  for (int i = 0; i < 2; ++i) {
    eye_->set_position({0, 0, i == 0 ? 0.0f : 10.0f});  // 50 m, then 40 m away
    frames(1);
    ASSERT_EQ(view_.items.size(), 1u);
    ASSERT_TRUE(view_.items[0].casts_shadow);
    drawn[i] = view_.items[0].mesh;
    cast[i] = view_.items[0].shadow_mesh;
  }
  EXPECT_EQ(drawn[0], id(sphere->coarse.get()));
  EXPECT_EQ(drawn[1], id(sphere));
  EXPECT_EQ(cast[0], cast[1]);
  EXPECT_NE(cast[0], 0u);
}

TEST_F(RenderGlDetail, MergedPatchesDrawWithFewerSidesFarAway) {
  Mesh* sphere = w().assets().mesh("sphere");
  for (float x : {0.0f, 3.0f}) piece(sphere, {x, 0, 24}, false);  // still: merged into a patch
  frames(40);
  ASSERT_EQ(list_->stats().batches, 1) << "the two spheres were not merged";
  const gl::MeshId near = drawn_at({0, 0, 0});
  EXPECT_NE(near, 0u);
  eye_->set_position({0, 0, -300});
  frames(1);
  const gl::MeshId far = drawn_at({0, 0, 0});
  EXPECT_NE(far, 0u);
  EXPECT_NE(far, near);
  eye_->set_position({0, 0, 0});
  frames(1);
  EXPECT_EQ(drawn_at({0, 0, 0}), near);
}

// Wholly past the fog's end a thing is all fog colour, as the sky and the cleared screen are
// there: it is not drawn. What reaches back into the fog, or stands in clear air, still is.
TEST_F(RenderGlDetail, WhatLiesWhollyInTheFogIsNotDrawn) {
  SceneObject* sun = w().create_object("Sun");
  auto* light = sun->add_component<DirectionalLight>();
  light->fogStart = 50.0f;
  light->fogEnd = 100.0f;
  w().adopt(sun);
  Mesh* box = w().assets().mesh("box");
  for (float z : {40.0f, 100.5f, 101.5f, 300.0f}) piece(box, {0, 0, z}, true);  // 1 m from centre to face
  frames(1);
  const struct {
    float z;
    bool drawn;
  } cases[] = {{40, true}, {100.5f, true}, {101.5f, false}, {300, false}};
  for (const auto& c : cases) EXPECT_EQ(drawn_at({0, 0, c.z}) != 0, c.drawn) << c.z;
  light->fogEnd = 400.0f;
  frames(1);
  EXPECT_NE(drawn_at({0, 0, 300}), 0u);
}

// A burst of particles is culled whole when all of it lies out of view or past the fog's end; a
// burst reaching into view is drawn whole.
TEST_F(RenderGlDetail, ParticlesOutOfViewOrInTheFogAreNotDrawn) {
  SceneObject* sun = w().create_object("Sun");
  auto* light = sun->add_component<DirectionalLight>();
  light->fogStart = 50.0f;
  light->fogEnd = 100.0f;
  w().adopt(sun);
  const struct {
    Vec3 at;
    bool drawn;
  } cases[] = {{{0, 0, 40}, true}, {{0, 0, 99.0f}, true}, {{0, 0, 105}, false}, {{0, 0, -40}, false}, {{300, 0, 5}, false}};
  for (const auto& c : cases) {
    SceneObject* o = w().create_object("burst");
    o->set_position(c.at);
    auto* ps = o->add_component<ParticleSystem>();
    ps->count = 5;
    ps->speed = 0.0f;  // all of it stays where it starts
    w().adopt(o);
  }
  frames(1);
  for (const auto& c : cases) {
    int n = 0;
    for (const gl::DrawItem& it : view_.items) n += glm::length(Vec3(it.model[3]) - c.at) < 1e-3f;
    EXPECT_EQ(n, c.drawn ? 5 : 0) << c.at.x << " " << c.at.z;
  }
}

TEST_F(RenderGlDetail, AMeshChangedAfterItWasMadeKeepsItsShapeFarAway) {
  Mesh* sphere = w().assets().mesh("sphere");
  piece(sphere, {0, 0, 400}, true);
  frames(1);
  ASSERT_NE(drawn_at({0, 0, 400}), id(sphere));
  ++sphere->version;  // as an edit of its vertices would
  frames(1);
  EXPECT_EQ(drawn_at({0, 0, 400}), id(sphere));
}

TEST_F(RenderGlDetail, TheGroundIsDrawnInPiecesWithoutFogNearTheCameraAndLooksTheSame) {
  SceneObject* sun = w().create_object("Sun");
  auto* light = sun->add_component<DirectionalLight>();
  light->fogStart = 60.0f;
  light->fogEnd = 300.0f;
  w().adopt(sun);
  SceneObject* ground = w().create_object("Ground");
  ground->set_position({0, -0.25f, 0});
  ground->set_local_scale({800, 0.5f, 900});
  ground->add_component<MeshRenderer>()->meshAsset = w().assets().mesh("box");
  w().adopt(ground);
  eye_->set_position({10, 4, -20});
  eye_->set_rotation(glm::angleAxis(glm::radians(20.0f), Vec3(1, 0, 0)));  // looking down ahead
  frames(1);

  std::vector<gl::DrawItem> pieces;
  int casters = 0;
  for (const gl::DrawItem& it : view_.items) {
    if (it.shadow_only) {
      casters += it.model == ground->world_matrix() ? 1 : 0;
      continue;
    }
    EXPECT_TRUE(it.backdrop);
    EXPECT_FALSE(it.casts_shadow);
    EXPECT_NE(it.mesh, id(w().assets().mesh("box"))) << "seen from above, only the tops are drawn";
    pieces.push_back(it);
  }
  EXPECT_EQ(casters, 1) << "the ground casts as a whole";
  ASSERT_GE(pieces.size(), 2u);
  // The piece under the camera lies wholly nearer than the fog's start.
  bool near_one = false;
  for (const gl::DrawItem& it : pieces) {
    const Vec3 below = Vec3(glm::inverse(it.model) * glm::vec4(10, 0, -20, 1));
    if (std::abs(below.x) > 0.5f || std::abs(below.z) > 0.5f) continue;
    const float reach = 0.5f * glm::length(Vec3(glm::length(it.model[0]), glm::length(it.model[1]), glm::length(it.model[2])));
    near_one = glm::distance(Vec3(it.model[3]), Vec3(10, 4, -20)) + reach < light->fogStart;
  }
  EXPECT_TRUE(near_one);

  // Drawn whole or in pieces, the picture is the same: no seam, no fog where there was none.
  gl::SceneView whole = view_;
  whole.items.clear();
  for (gl::DrawItem it : view_.items)
    if (it.shadow_only) whole.items.push_back(it), it.shadow_only = false, it.casts_shadow = false, whole.items.push_back(it);
  const auto picture = [&](const gl::SceneView& v) {
    gl::Renderer& r = *gl_.renderer;
    r.begin_frame(64, 64, Color(1, 0, 1, 1));
    r.draw_scene(v);
    std::vector<std::uint8_t> px;
    int pw = 0, ph = 0;
    r.read_pixels(px, pw, ph);
    r.end_frame();
    return px;
  };
  const std::vector<std::uint8_t> split = picture(view_), unsplit = picture(whole);
  ASSERT_EQ(split.size(), unsplit.size());
  int worst = 0;
  for (std::size_t i = 0; i < split.size(); ++i) worst = std::max(worst, std::abs(split[i] - unsplit[i]));
  EXPECT_LE(worst, 2);

  // From below (a camera that strays under the ground) the pieces are whole boxes again.
  eye_->set_position({10, -4, -20});
  frames(1);
  int boxes = 0;
  for (const gl::DrawItem& it : view_.items) boxes += !it.shadow_only && it.mesh == id(w().assets().mesh("box"));
  EXPECT_GE(boxes, 2);
}

}  // namespace
}  // namespace r20::test
