// The motorbikes on real physics: upright through ten seconds of weaving on flat ground and
// through a jump, leaning into turns; and the motorbike camera that the bike switch points at one.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/physics/rigid_body.h"
#include "engine/render/components.h"
#include "packages/motorbike/bike_camera.h"
#include "packages/motorbike/bike_control.h"
#include "tests/helpers/launch.h"
#include "tests/packages/vehicle/vehicle_test_track.h"

namespace r20::test {
namespace {

struct BikeWorld : OneVehicle {
  SceneObject* bike = vehicle;
  BikeControl* ctl = bike->get_component<BikeControl>();
  float widest_lean = 0.0f;
  float path = 0.0f;  // metres driven

  explicit BikeWorld(const std::string& prefab) : OneVehicle(prefab, 0.1f) { step(60); }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      const Vec3 before = bike->position();
      frame();
      path += glm::length(bike->position() - before);
      widest_lean = std::max(widest_lean, std::fabs(ctl->lean_angle()));
    }
  }
  void key(Key k, bool down) { down ? w().input().press(k) : w().input().release(k); }
};

class BikeUpright : public ::testing::TestWithParam<const char*> {};

TEST_P(BikeUpright, WeavesTenSecondsOnFlatGround) {
  BikeWorld b(GetParam());
  b.key(Key::Up, true);
  // Two seconds straight, then alternate right and left every 1.5 s.
  b.step(120);
  for (int i = 0; i < 5; ++i) {
    const Key k = i % 2 ? Key::Left : Key::Right;
    b.key(k, true);
    b.step(90);
    b.key(k, false);
  }
  const float travelled = b.path;
  std::printf("%s: 10 s weaving: %.0f m, %.0f km/h, lowest up.y %.3f, widest lean %.1f deg\n", GetParam(), travelled,
              b.ctl->speed_kmh(), b.lowest_up, glm::degrees(b.widest_lean));
  EXPECT_GT(travelled, 150.0f);
  EXPECT_GT(b.lowest_up, 0.93f);
  EXPECT_GT(glm::degrees(b.widest_lean), 5.0f);  // it leans into the turns it takes
  EXPECT_EQ(b.ctl->wheels_on_ground(), 2);
}

TEST_P(BikeUpright, JumpsARampAndLandsUpright) {
  BikeWorld b(GetParam());
  ramp(b.w(), 50.0f, 8.0f, 15.0f, 4.0f);
  b.key(Key::Up, true);
  bool airborne = false;
  float highest = 0.0f, lowest_pitch_up = 1.0f;
  for (int i = 0; i < 60 * 15 && b.bike->position().z < 120.0f; ++i) {
    b.step(1);
    if (b.bike->position().z > 58.0f && b.ctl->wheels_on_ground() == 0) airborne = true;
    highest = std::max(highest, b.bike->position().y);
    lowest_pitch_up = std::min(lowest_pitch_up, b.bike->up().y);
  }
  b.key(Key::Up, false);
  b.step(180);
  std::printf("%s: 15 degree ramp: highest %.1f m, lowest up.y %.3f\n", GetParam(), highest, b.lowest_up);
  EXPECT_TRUE(airborne);
  EXPECT_GT(highest, 1.5f);
  EXPECT_LT(lowest_pitch_up, 0.99f);  // it pitched with the ramp: the correction leaves pitch free
  EXPECT_GT(b.lowest_up, 0.85f);
  EXPECT_GT(b.bike->up().y, 0.99f);
  EXPECT_EQ(b.ctl->wheels_on_ground(), 2);
}

INSTANTIATE_TEST_SUITE_P(Bike, BikeUpright, ::testing::Values("bike_a", "bike_b"));

// Only the bike whose input flag is set answers the keys.
TEST(BikeControl, AnswersThePlayerOnlyWithItsInputFlag) {
  BikeWorld b("bike_a");
  b.ctl->activeControl = false;
  b.key(Key::Up, true);
  b.step(120);
  EXPECT_LT(glm::length(b.bike->position()), 0.2f);
  b.ctl->activeControl = true;
  b.step(120);
  EXPECT_GT(b.bike->position().z, 3.0f);
}

// The camera as the bike switch sets it: target, first view, the bike's view points and rider.
TEST(BikeCamera, SitsAtTheChosenViewPointAndLooksAtTheRider) {
  BikeWorld b("bike_a");
  SceneObject* cam = b.w().create_object("BikeCam");
  auto* camera = cam->add_component<BikeCamera>();
  b.w().adopt(cam);
  camera->target = b.bike->ref();
  camera->viewIndex = 0;
  camera->viewPoints = b.ctl->settings.viewPoints;
  camera->rider = b.ctl->settings.rider;
  b.key(Key::Up, true);
  b.step(180);
  b.key(Key::Up, false);
  b.key(Key::Space, true);
  b.step(180);
  ASSERT_EQ(camera->viewPoints.size(), 3u);
  const Vec3 view = camera->viewPoints[0]->position();
  EXPECT_LT(glm::length(cam->position() - view), 0.3f);
  const Vec3 to_rider = glm::normalize(camera->rider->position() - cam->position());
  EXPECT_GT(glm::dot(cam->forward(), to_rider), 0.97f);
  // The last view is the rider's own: the camera looks ahead and hides the rider's meshes.
  camera->NextView();
  camera->NextView();
  EXPECT_EQ(camera->viewIndex, 2);
  b.step(60);
  EXPECT_GT(glm::dot(cam->forward(), b.bike->forward()), 0.97f);
  const auto* helmet = camera->rider->find_child("Helmet")->get_component<Renderer>();
  EXPECT_FALSE(helmet->enabled());
  camera->NextView();
  b.step(2);
  EXPECT_EQ(camera->viewIndex, 0);
  EXPECT_TRUE(helmet->enabled());
}

}  // namespace
}  // namespace r20::test
