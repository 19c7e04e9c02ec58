// What the render list hands the shadows: every caster in the shadows' square whether the camera
// sees it or not, and which of them move, so the kept shadow map of the rest stays right.
// (Whatever it marks, the shadow map itself redraws its kept part when a still caster changes.)
// The suite's name starts with RenderGl like the other tests that need the GL driver, whose
// leaks at exit are not ours.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render_list.h"
#include "engine/scene/assets.h"
#include "tests/engine/render/hidden_renderer.h"
#include "tests/helpers/launch.h"

namespace r20::test {

// Anything with a behaviour of its own may move its object.
class Drifter final : public Behaviour {
  R20_COMPONENT(Drifter)
};
void Drifter::reflect(TypeBuilder<Drifter>&) {}

namespace {

TEST(RenderGlList, CastersDoNotDependOnTheViewAndMoversAreMarked) {
  HiddenRenderer gl("render list test");
  if (!gl.renderer) GTEST_SKIP() << "no GL device: " << gl.error;
  Launch l;
  World& w = l.world();
  Mesh* box = w.assets().mesh("box");
  ASSERT_NE(box, nullptr);
  SceneObject* eye = w.create_object("Eye");
  eye->add_component<Camera>();  // at the origin, looking along +z
  w.adopt(eye);
  auto piece = [&](const std::string& name, Vec3 at, bool drifts) {
    SceneObject* o = w.create_object(name);
    o->set_position(at);
    o->add_component<MeshRenderer>()->meshAsset = box;
    if (drifts) o->add_component<Drifter>();
    w.adopt(o);
  };
  piece("ahead", {0, 0, 10}, false);
  piece("behind", {0, 0, -10}, false);      // out of view, inside the shadows' square
  piece("far behind", {0, 0, -200}, false);  // out of both
  piece("driving", {3, 0, 12}, true);
  piece("driving away", {3, 0, -12}, true);

  GpuCache gpu(*gl.renderer);
  RenderList list(gpu);
  gl::SceneView view;
  Color background;
  ASSERT_TRUE(list.build_view(w, 1.0f, view, background));
  const struct {
    float z;
    bool shadow_only, moving;
  } want[] = {{10, false, false}, {-10, true, false}, {12, false, true}, {-12, true, true}};
  ASSERT_EQ(view.items.size(), std::size(want));
  for (const auto& c : want) {
    SCOPED_TRACE(c.z);
    int found = 0;
    for (const gl::DrawItem& it : view.items) {
      if (it.model[3].z != c.z) continue;
      ++found;
      EXPECT_TRUE(it.casts_shadow);
      EXPECT_EQ(it.shadow_only, c.shadow_only);
      EXPECT_EQ(it.moving, c.moving);
    }
    EXPECT_EQ(found, 1);
  }
  // Turned round, the camera sees what was behind it; the casters stay the same four.
  eye->set_rotation(glm::angleAxis(glm::pi<float>(), Vec3(0, 1, 0)));
  ASSERT_TRUE(list.build_view(w, 1.0f, view, background));
  int seen = 0, casting = 0;
  for (const gl::DrawItem& it : view.items) {
    casting += it.casts_shadow;
    if (!it.shadow_only) {
      ++seen;
      EXPECT_LT(it.model[3].z, 0.0f);
    }
  }
  EXPECT_EQ(seen, 3);     // far behind too, now in view, but out of the shadows' square
  EXPECT_EQ(casting, 4);

  // What could move but keeps still joins the kept map after a while, and leaves it the frame
  // it moves again.
  auto moving = [&](float z) {
    for (const gl::DrawItem& it : view.items)
      if (it.model[3].z == z) return it.moving;
    ADD_FAILURE() << "no item at z " << z;
    return false;
  };
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(list.build_view(w, 1.0f, view, background));
  EXPECT_FALSE(moving(12));
  EXPECT_FALSE(moving(-12));
  w.find("driving")->set_position({3, 0.5f, 12});
  ASSERT_TRUE(list.build_view(w, 1.0f, view, background));
  EXPECT_TRUE(moving(12));
  EXPECT_FALSE(moving(-12));
}

// A level's ground lies under everything: it takes shadows but casts none, while what stands on
// it casts as ever.
TEST(RenderGlList, TheGroundCastsNoShadow) {
  HiddenRenderer gl("render list test");
  if (!gl.renderer) GTEST_SKIP() << "no GL device: " << gl.error;
  Launch l;
  World& w = l.world();
  SceneObject* eye = w.create_object("Eye");
  eye->add_component<Camera>();
  eye->set_position({0, 3, 0});
  w.adopt(eye);
  const struct {
    const char* name;
    const char* material;
    Vec3 at, scale;
    bool casts;
  } pieces[] = {{"ground", "ground_meadow", {0, -0.25f, 0}, {1000, 0.5f, 1000}, false},
                {"crate", "", {0, 0.5f, 10}, {1, 1, 1}, true}};
  for (const auto& p : pieces) {
    SceneObject* o = w.create_object(p.name);
    o->set_position(p.at);
    o->set_local_scale(p.scale);
    auto* r = o->add_component<MeshRenderer>();
    r->meshAsset = w.assets().mesh("box");
    if (*p.material) {
      r->sharedMaterial = w.assets().material(p.material);
      ASSERT_NE(r->sharedMaterial, nullptr) << p.material;
    }
    w.adopt(o);
  }
  GpuCache gpu(*gl.renderer);
  RenderList list(gpu);
  gl::SceneView view;
  Color background;
  ASSERT_TRUE(list.build_view(w, 1.0f, view, background));
  ASSERT_EQ(view.items.size(), std::size(pieces));
  for (const auto& p : pieces) {
    SCOPED_TRACE(p.name);
    int found = 0;
    for (const gl::DrawItem& it : view.items)
      if (std::abs(it.model[3].z - p.at.z) < 1e-3f) {
        ++found;
        EXPECT_EQ(it.casts_shadow, p.casts);
        EXPECT_FALSE(it.shadow_only);  // seen, and so drawn
      }
    EXPECT_EQ(found, 1);
  }
  // Every level's ground is one of these plain materials, and none of them casts.
  for (const auto& [name, m] : w.assets().materials())
    if (name.rfind("ground_", 0) == 0 && m->surface == Surface::plain) {
      EXPECT_FALSE(m->casts_shadow) << name;
    }
}

}  // namespace
}  // namespace r20::test
