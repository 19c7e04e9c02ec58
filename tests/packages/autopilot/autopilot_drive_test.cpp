// The autopilot on real physics: it drives each player vehicle along an S-shaped line of about
// 150 m to its end, waits while held, takes the line of the active level group only, and backs
// off when it drives into a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "packages/autopilot/autopilot.h"
#include "packages/autopilot/driving_line.h"
#include "packages/vehicle/vehicle.h"
#include "tests/helpers/launch.h"
#include "tests/packages/vehicle/vehicle_test_track.h"

namespace r20::test {
namespace {

constexpr float kPi = 3.14159265f;

// An S: one full swing of 12 m to each side over 150 m, a point every 5 m.
std::vector<Vec3> s_line() {
  std::vector<Vec3> pts;
  for (int i = 0; i <= 30; ++i) {
    const float z = 5.0f * static_cast<float>(i);
    pts.emplace_back(12.0f * std::sin(2.0f * kPi * z / 150.0f), 0.0f, z);
  }
  return pts;
}

DrivingLine* add_line(World& w, std::vector<Vec3> pts, bool active = true) {
  SceneObject* o = w.create_object("Line", nullptr, active);
  auto* l = o->add_component<DrivingLine>();
  l->points = std::move(pts);
  w.adopt(o);
  return l;
}

// Distance from p to the polyline, in the ground plane.
float off_line(const std::vector<Vec3>& pts, const Vec3& p) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const glm::vec2 a(pts[i].x, pts[i].z), b(pts[i + 1].x, pts[i + 1].z), q(p.x, p.z);
    const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
    best = std::min(best, glm::length(q - (a + (b - a) * t)));
  }
  return best;
}

class AutopilotLine : public ::testing::TestWithParam<const char*> {};

TEST_P(AutopilotLine, DrivesAnSLineToItsEnd) {
  Launch l(track_launch());
  World& w = l.world();
  flat_ground(w);
  const std::vector<Vec3> pts = s_line();
  add_line(w, pts);
  SceneObject* v = spawn_vehicle(w, GetParam(), Vec3(0.0f, 0.1f, 0.0f));
  Autopilot::set_enabled(w, true);
  const Autopilot& pilot = w.service<Autopilot>();
  float worst = 0.0f;
  int frames = 0;
  for (; frames < 60 * 60 && !pilot.finished(); ++frames) {  // a budget of one minute of game time
    l.frames(1);
    worst = std::max(worst, off_line(pts, v->position()));
  }
  std::printf("autopilot %s: 150 m S-line in %.2f s, at most %.2f m off the line\n", GetParam(), frames / 60.0, worst);
  EXPECT_TRUE(pilot.finished());
  EXPECT_LT(frames, 40 * 60);
  EXPECT_LT(worst, 3.0f);
  EXPECT_LT(glm::length(v->position() - pts.back()), 3.0f);
  EXPECT_GT(v->up().y, 0.95f);
  l.frames(60);  // stopped at the end and holding there
  EXPECT_LT(std::fabs(v->get_component<Vehicle>()->forward_speed()), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Autopilot, AutopilotLine, ::testing::Values("bus", "bike_a", "bike_b"));

TEST(Autopilot, FollowsTheActiveLine) {
  Launch l(track_launch());
  World& w = l.world();
  flat_ground(w);
  add_line(w, {Vec3(0, 0, 0), Vec3(-200, 0, 0)}, false);  // another level's line: inactive
  DrivingLine* line = add_line(w, {Vec3(0, 0, 0), Vec3(0, 0, 80)});
  SceneObject* v = spawn_vehicle(w, "bus", Vec3(0.0f, 0.1f, 0.0f));
  Autopilot::set_enabled(w, true);
  l.frames(180);
  EXPECT_EQ(w.service<Autopilot>().line(), line);
  EXPECT_GT(v->position().z, 10.0f);
  EXPECT_NEAR(v->position().x, 0.0f, 0.5f);
  Autopilot::set_enabled(w, false);  // the player's keys again: none held, so it rolls to a stop
  EXPECT_FALSE(Autopilot::enabled(w));
  l.frames(30);
  EXPECT_FALSE(v->get_component<Vehicle>()->autopilot_driving());
}

TEST(Autopilot, BacksOffAWallItDroveInto) {
  Launch l(track_launch());
  World& w = l.world();
  flat_ground(w);
  static_box(w, Vec3(0.0f, 2.0f, 7.5f), Vec3(30.0f, 4.0f, 1.0f));  // just in front of the bus's nose
  // The line turns hard right before the wall: too tight for the bus from where it stands.
  add_line(w, {Vec3(0, 0, 0), Vec3(0, 0, 3), Vec3(12, 0, 3), Vec3(40, 0, 3)});
  SceneObject* v = spawn_vehicle(w, "bus", Vec3(0.0f, 0.1f, 0.0f));
  Autopilot::set_enabled(w, true);
  bool reversed = false;
  int frames = 0;
  for (; frames < 60 * 40 && !w.service<Autopilot>().finished(); ++frames) {
    l.frames(1);
    reversed = reversed || v->get_component<Vehicle>()->last_input().throttle < 0.0f;
  }
  EXPECT_TRUE(reversed);
  EXPECT_TRUE(w.service<Autopilot>().finished());
  EXPECT_GT(v->position().x, 30.0f);
}

}  // namespace
}  // namespace r20::test
