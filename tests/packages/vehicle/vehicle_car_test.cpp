// The bus on the four-wheeled vehicle package, on real physics: it speeds up and stops, turns,
// climbs and jumps without rolling over, and holds still while its controls are off or it is frozen.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/physics/rigid_body.h"
#include "packages/vehicle/car_controller.h"
#include "tests/helpers/launch.h"
#include "tests/packages/vehicle/vehicle_test_track.h"

namespace r20::test {
namespace {

struct BusWorld : OneVehicle {
  SceneObject* bus = vehicle;
  CarController* car = bus->get_component<CarController>();

  BusWorld() : OneVehicle("bus", 0.2f) {
    run(1.0);  // settle on the suspension
  }
  void run(double seconds) {
    const int n = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < n; ++i) frame();
  }
  // Runs until `done` or `limit` seconds; returns the seconds it took (limit if never).
  template <class F>
  double run_until(F done, double limit) {
    for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
      frame();
      if (done()) return (i + 1) / 60.0;
    }
    return limit;
  }
};

TEST(VehicleCar, SpeedsUpToTopSpeedAndBrakesHard) {
  BusWorld b;
  b.w().input().press(Key::Up);
  // The bus is heavy and slow: a city bus's pull-away and top speed, not a car's.
  const double t30 = b.run_until([&] { return b.car->speed_kmh() >= 30.0f; }, 30.0);
  const double t55 = t30 + b.run_until([&] { return b.car->speed_kmh() >= 55.0f; }, 30.0);
  b.run(20.0);
  const float top = b.car->speed_kmh();
  b.w().input().release(Key::Up);
  b.w().input().press(Key::Space);
  const Vec3 from = b.bus->position();
  const double stop = b.run_until([&] { return std::fabs(b.car->forward_speed()) < 0.3f; }, 15.0);
  const float distance = glm::length(b.bus->position() - from);
  std::printf("bus: 0-30 km/h %.2f s, 0-55 km/h %.2f s, top %.1f km/h, stop from top %.2f s in %.1f m\n", t30, t55,
              top, stop, distance);
  EXPECT_GT(t30, 2.0);
  EXPECT_LT(t55, 12.0);
  EXPECT_GT(top, 55.0f);
  EXPECT_LT(top, 75.0f);
  EXPECT_LT(stop, 5.0);
  EXPECT_LT(distance, 60.0f);
  EXPECT_GT(b.lowest_up, 0.97f);
  // Straight ahead means straight ahead (within half a percent of the way driven).
  EXPECT_LT(std::fabs(b.bus->position().x), 0.005f * b.bus->position().z);
}

TEST(VehicleCar, TurnsRightAtFullLockWithoutRollingOver) {
  BusWorld b;
  b.w().input().press(Key::Up);
  b.run_until([&] { return b.car->speed_kmh() >= 60.0f; }, 20.0);
  b.w().input().press(Key::Right);
  b.run(6.0);
  std::printf("bus: lowest up.y in a full-lock turn from 60 km/h: %.3f\n", b.lowest_up);
  EXPECT_GT(b.bus->position().x, 10.0f);  // right is +x
  EXPECT_GT(b.lowest_up, 0.9f);
}

TEST(VehicleCar, ClimbsARampJumpsAndLandsOnItsWheels) {
  BusWorld b;
  ramp(b.w(), 60.0f, 14.0f, 18.0f, 8.0f);
  b.w().input().press(Key::Up);
  bool airborne = false;
  float highest = 0.0f;
  b.run_until([&] {
    airborne = airborne || (b.bus->position().z > 75.0f && b.car->wheels_on_ground() == 0);
    highest = std::max(highest, b.bus->position().y);
    return b.bus->position().z > 130.0f;
  }, 25.0);
  b.w().input().release(Key::Up);
  b.run(3.0);
  std::printf("bus: jump off an 18 degree ramp, highest %.1f m, lowest up.y %.3f\n", highest, b.lowest_up);
  EXPECT_TRUE(airborne);
  EXPECT_GT(highest, 4.0f);
  EXPECT_GT(b.lowest_up, 0.8f);
  EXPECT_GT(b.bus->up().y, 0.98f);
  EXPECT_EQ(b.car->wheels_on_ground(), 4);
}

// What holds the bus: its controls panel switched off, or its body frozen.
struct Hold {
  const char* name;
  void (*set)(BusWorld&, bool held);
};
const Hold kHolds[] = {
    {"controls off", [](BusWorld& b, bool held) { b.car->controls->set_active(!held); }},
    {"kinematic", [](BusWorld& b, bool held) { b.bus->get_component<RigidBody>()->set_kinematic(held); }},
};

class VehicleCarHeld : public ::testing::TestWithParam<Hold> {};

TEST_P(VehicleCarHeld, StandsStillWithThrottleAndDrivesWhenReleased) {
  BusWorld b;
  SceneObject* panel = b.w().create_object("Controls");
  b.w().adopt(panel);
  b.car->controls = ObjectRef(panel);
  GetParam().set(b, true);
  b.run(0.5);
  const Vec3 held_at = b.bus->position();
  b.w().input().press(Key::Up);
  b.run(3.0);
  EXPECT_LT(glm::length(b.bus->position() - held_at), 0.05f);
  EXPECT_FALSE(b.car->can_drive());
  EXPECT_EQ(b.car->last_input().throttle, 0.0f);
  GetParam().set(b, false);
  b.run(3.0);
  EXPECT_TRUE(b.car->can_drive());
  EXPECT_GT(b.bus->position().z - held_at.z, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, VehicleCarHeld, ::testing::ValuesIn(kHolds),
                         [](const auto& info) { return std::string(info.param.name) == "kinematic" ? "Kinematic" : "ControlsOff"; });

}  // namespace
}  // namespace r20::test
