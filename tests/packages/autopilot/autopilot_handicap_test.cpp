// The autopilot with a fair human's handicap: it reacts late (what the vehicle gets is what the
// driver asked a reaction time before, and nothing before the first of those), it is slower
// through bends than the perfect driver yet keeps the top speed on the straight, and it still
// drives every vehicle to the end of the line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "packages/autopilot/autopilot.h"
#include "packages/autopilot/driving_line.h"
#include "packages/vehicle/vehicle.h"
#include "tests/helpers/launch.h"
#include "tests/packages/vehicle/vehicle_test_track.h"

namespace r20::test {
namespace {

DrivingLine* add_line(World& w, std::vector<Vec3> pts) {
  SceneObject* o = w.create_object("Line");
  auto* l = o->add_component<DrivingLine>();
  l->points = std::move(pts);
  w.adopt(o);
  return l;
}

// A 60 m straight, a half circle of 30 m radius to the right, and 60 m back.
std::vector<Vec3> hairpin() {
  std::vector<Vec3> pts;
  for (int i = 0; i <= 12; ++i) pts.emplace_back(0.0f, 0.0f, 5.0f * static_cast<float>(i));
  for (int i = 1; i <= 18; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / 18.0f;
    pts.emplace_back(30.0f - 30.0f * std::cos(a), 0.0f, 60.0f + 30.0f * std::sin(a));
  }
  for (int i = 1; i <= 12; ++i) pts.emplace_back(60.0f, 0.0f, 60.0f - 5.0f * static_cast<float>(i));
  return pts;
}

struct Drive {
  int frames = 0;        // to the end of the line
  float bend_top = 0.0f; // the fastest it went in the half circle, m/s
  float straight_top = 0.0f;
  bool finished = false;
};

Drive drive(const char* vehicle, const Handicap& h) {
  Launch l(track_launch());
  World& w = l.world();
  flat_ground(w);
  add_line(w, hairpin());
  SceneObject* v = spawn_vehicle(w, vehicle, Vec3(0.0f, 0.1f, 0.0f));
  Autopilot::set_handicap(w, h);
  Autopilot::set_enabled(w, true);
  const Autopilot& pilot = w.service<Autopilot>();
  Drive d;
  for (; d.frames < 60 * 90 && !pilot.finished(); ++d.frames) {
    l.frames(1);
    const Vec3 p = v->position();
    const float speed = std::fabs(v->get_component<Vehicle>()->forward_speed());
    if (p.z > 66.0f && p.x > 8.0f && p.x < 52.0f) d.bend_top = std::max(d.bend_top, speed);
    if (p.x < 2.0f && p.z < 60.0f) d.straight_top = std::max(d.straight_top, speed);
  }
  d.finished = pilot.finished();
  return d;
}

class AutopilotHandicap : public ::testing::TestWithParam<const char*> {};

TEST_P(AutopilotHandicap, AFairHumanIsSlowerInTheBendAndStillGetsThere) {
  const Drive perfect = drive(GetParam(), Handicap{});
  const Drive human = drive(GetParam(), Handicap::fair_human());
  std::printf("%s: perfect %d frames (bend %.1f m/s), human %d frames (bend %.1f m/s)\n", GetParam(), perfect.frames,
              perfect.bend_top, human.frames, human.bend_top);
  ASSERT_TRUE(perfect.finished);
  ASSERT_TRUE(human.finished);
  EXPECT_GT(human.frames, perfect.frames + 30);            // half a second or more behind
  EXPECT_LT(human.bend_top, 0.93f * perfect.bend_top);     // clearly slower round the bend
  EXPECT_GT(human.straight_top, 0.9f * perfect.straight_top);  // but not held back on the straight
}

INSTANTIATE_TEST_SUITE_P(Vehicles, AutopilotHandicap, ::testing::Values("bus", "bike_a", "bike_b"));

// What the bus applied at each of its first physics steps on a line that starts off to the right.
std::vector<DriveInput> first_inputs(float reaction) {
  Launch l(track_launch());
  World& w = l.world();
  flat_ground(w);
  add_line(w, {Vec3(0, 0, 0), Vec3(6, 0, 10), Vec3(12, 0, 60)});
  SceneObject* v = spawn_vehicle(w, "bus", Vec3(0.0f, 0.1f, 0.0f));
  Handicap h;
  h.reaction = reaction;
  Autopilot::set_handicap(w, h);
  Autopilot::set_enabled(w, true);
  const Vehicle& bus = *v->get_component<Vehicle>();
  std::vector<DriveInput> got;
  for (int i = 0; i < 40; ++i) {
    l.frames(1);
    got.push_back(bus.last_input());
  }
  return got;
}

TEST(AutopilotHandicap, TheVehicleGetsEachInputAReactionTimeLate) {
  const std::vector<DriveInput> prompt = first_inputs(0.0f);
  const std::vector<DriveInput> late = first_inputs(0.25f);  // 15 physics steps of 1/60 s
  EXPECT_GT(prompt[1].steer, 0.1f);
  EXPECT_GT(prompt[1].throttle, 0.0f);
  // Held on the brakes while the first input is on its way, then steering right as well.
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(late[i].steer, 0.0f) << "step " << i;
    EXPECT_EQ(late[i].throttle, 0.0f) << "step " << i;
  }
  EXPECT_GT(late[22].steer, 0.1f);
  EXPECT_GT(late[22].throttle, 0.0f);
}

}  // namespace
}  // namespace r20::test
