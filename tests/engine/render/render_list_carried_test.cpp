// The pieces a moving thing carries (a vehicle's panels) are merged by material in its frame once
// they keep their place on it: fewer draws, the same picture, and a piece that moves on its own
// after all is drawn alone again.
// The suite's name starts with RenderGl like the other tests that need the GL driver, whose
// leaks at exit are not ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render_list.h"
#include "engine/scene/assets.h"
#include "tests/engine/render/hidden_renderer.h"
#include "tests/helpers/launch.h"

namespace r20::test {

// Drives its object about: what hangs under it is carried.
class Driver final : public Behaviour {
  R20_COMPONENT(Driver)
};
void Driver::reflect(TypeBuilder<Driver>&) {}

namespace {

class RenderGlCarried : public testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.renderer) GTEST_SKIP() << "no GL device: " << gl_.error;
    gpu_ = std::make_unique<GpuCache>(*gl_.renderer);
    list_ = std::make_unique<RenderList>(*gpu_);
    SceneObject* eye = w().create_object("Eye");
    eye->add_component<Camera>();  // looking along +z
    eye->set_position({0, 2, -2});
    eye->set_rotation(glm::angleAxis(glm::radians(15.0f), Vec3(1, 0, 0)));
    w().adopt(eye);
    SceneObject* sun = w().create_object("Sun");
    sun->add_component<DirectionalLight>();
    sun->set_rotation(glm::angleAxis(glm::radians(50.0f), Vec3(1, 0.3f, 0)));
    w().adopt(sun);
  }
  World& w() { return launch_.world(); }
  Material* paint(const char* name, Color c) {
    auto& m = materials_.emplace_back(std::make_unique<Material>());
    m->name = name;
    m->color = c;
    return m.get();
  }
  SceneObject* part(SceneObject* parent, const char* mesh, Material* mat, Vec3 at, Vec3 scale, float turn_deg) {
    SceneObject* o = w().create_object("part", parent);
    o->set_local_position(at);
    o->set_local_scale(scale);
    o->set_local_rotation(glm::angleAxis(glm::radians(turn_deg), glm::normalize(Vec3(0.2f, 1, 0.1f))));
    auto* r = o->add_component<MeshRenderer>();
    r->meshAsset = w().assets().mesh(mesh);
    r->sharedMaterial = mat;
    return o;
  }
  void frames(int n) {
    for (int f = 0; f < n; ++f) {
      Color background;
      ASSERT_TRUE(list_->build_view(w(), 1.0f, view_, background));
    }
  }
  int drawn() const {
    int n = 0;
    for (const gl::DrawItem& it : view_.items) n += it.shadow_only ? 0 : 1;
    return n;
  }
  std::vector<std::uint8_t> picture() {
    gl::Renderer& r = *gl_.renderer;
    r.begin_frame(64, 64, Color(1, 0, 1, 1));
    r.draw_scene(view_);
    std::vector<std::uint8_t> px;
    int pw = 0, ph = 0;
    r.read_pixels(px, pw, ph);
    r.end_frame();
    return px;
  }
  static int worst(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    int d = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
  }

  HiddenRenderer gl_{"carried test"};
  Launch launch_;
  std::vector<std::unique_ptr<Material>> materials_;
  std::unique_ptr<GpuCache> gpu_;
  std::unique_ptr<RenderList> list_;
  gl::SceneView view_;
};

TEST_F(RenderGlCarried, PiecesOfAMovingThingDrawAsOnePerMaterialWithTheSamePicture) {
  Material* red = paint("red", Color(0.8f, 0.2f, 0.1f, 1));
  Material* glass = paint("glass", Color(0.2f, 0.3f, 0.5f, 1));
  SceneObject* car = w().create_object("Car");
  car->add_component<Driver>();
  car->set_position({0.3f, 0.5f, 4.5f});
  car->set_rotation(glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0)));
  car->set_local_scale({1.2f, 1.0f, 0.9f});
  part(car, "box", red, {0, 0, 0}, {2, 0.6f, 3.5f}, 0);
  part(car, "wedge", red, {0, 0.6f, 1.2f}, {-1.6f, 0.5f, 1}, 20);  // mirrored: its faces turn
  SceneObject* cabin = w().create_object("Cabin", car);               // nothing of its own
  cabin->set_local_position({0, 0.7f, -0.4f});
  cabin->set_local_scale({1, 1.5f, 1});
  part(cabin, "sphere", glass, {0.5f, 0, 0}, {0.8f, 0.5f, 0.8f}, 35);
  part(cabin, "box", glass, {-0.5f, 0, 0}, {0.7f, 0.4f, 1.4f}, -10);
  SceneObject* wheel = part(car, "cylinder", red, {1.1f, -0.3f, 1.2f}, {0.6f, 0.3f, 0.6f}, 0);
  w().adopt(car);

  frames(1);
  ASSERT_EQ(drawn(), 5);
  const std::vector<std::uint8_t> apart = picture();
  const std::vector<gl::DrawItem> items = view_.items;
  view_.items.clear();
  const std::vector<std::uint8_t> empty = picture();
  view_.items = items;
  frames(40);  // settled on the car: one draw for the red parts, one for the glass
  ASSERT_EQ(drawn(), 2);
  const std::vector<std::uint8_t> merged = picture();
  EXPECT_LE(worst(apart, merged), 2);
  int car_pixels = 0;
  for (std::size_t i = 0; i + 3 < apart.size(); i += 4)
    car_pixels += apart[i] != empty[i] || apart[i + 1] != empty[i + 1] || apart[i + 2] != empty[i + 2];
  EXPECT_GT(car_pixels, 300) << "the car fills a good part of the picture";

  // The car drives on: its groups go with it, marked moving for the shadows.
  car->set_position({0.3f, 0.5f, 5});
  frames(1);
  ASSERT_EQ(drawn(), 2);
  for (const gl::DrawItem& it : view_.items) {
    EXPECT_TRUE(it.moving);
    EXPECT_EQ(it.model, car->world_matrix());
  }

  // A wheel that turns on the car leaves its group for good; the rest of the red parts draw
  // apart until they have settled again, then as one.
  wheel->set_local_rotation(glm::angleAxis(0.5f, Vec3(1, 0, 0)));
  frames(1);
  EXPECT_EQ(drawn(), 4);
  const std::vector<std::uint8_t> turned = picture();
  for (int f = 0; f < 40; ++f) {
    wheel->set_local_rotation(glm::angleAxis(0.5f + 0.1f * static_cast<float>(f), Vec3(1, 0, 0)));
    frames(1);
  }
  EXPECT_EQ(drawn(), 3);  // the red body, the glass, the wheel
  bool wheel_alone = false;
  for (const gl::DrawItem& it : view_.items) wheel_alone = wheel_alone || it.model == wheel->world_matrix();
  EXPECT_TRUE(wheel_alone);

  // A part painted another colour is drawn in it at once.
  glass->color = Color(0.9f, 0.9f, 0.2f, 1);
  frames(1);
  EXPECT_NE(worst(turned, picture()), 0);
  bool yellow = false;
  for (const gl::DrawItem& it : view_.items) yellow = yellow || it.colour == glass->color;
  EXPECT_TRUE(yellow);

  // Hidden, a part leaves its group and is not drawn.
  cabin->children()[0]->get_component<MeshRenderer>()->set_enabled(false);
  frames(1);
  EXPECT_EQ(drawn(), 3);
  for (const gl::DrawItem& it : view_.items) EXPECT_NE(it.model, cabin->children()[0]->world_matrix());
}

// A thing at rest (a gate) keeps its pieces in the shadows' kept map when they are merged: the
// group is as quiet as they were, so the kept map is not drawn again a while later for it.
TEST_F(RenderGlCarried, AGroupOfPiecesAtRestIsNotMarkedMoving) {
  Material* white = paint("white", Color(0.9f, 0.9f, 0.9f, 1));
  SceneObject* gate = w().create_object("Gate");
  gate->add_component<Driver>();
  gate->set_position({0, 0, 8});
  part(gate, "box", white, {-2, 1, 0}, {0.3f, 2, 0.3f}, 0);
  part(gate, "box", white, {2, 1, 0}, {0.3f, 2, 0.3f}, 0);
  w().adopt(gate);
  frames(35);  // merged after 20 frames; at rest for 30 before then
  ASSERT_EQ(drawn(), 1);
  EXPECT_FALSE(view_.items[0].moving);
  EXPECT_TRUE(view_.items[0].casts_shadow);
  gate->set_position({0, 0, 8.5f});
  frames(1);
  EXPECT_TRUE(view_.items[0].moving);
}

}  // namespace
}  // namespace r20::test
