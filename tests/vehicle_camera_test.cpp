// The chase camera: behind and above the vehicle it follows, looking at it, after a new target
// at once; and in front of a wall that stands between it and its place.
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/vehicle_camera.h"
#include "tests/helpers/launch.h"
#include "tests/vehicle_test_track.h"

namespace r20::test {
namespace {

VehicleCamera* chase_camera(World& w) {
  SceneObject* o = w.create_object("DriveCamera");
  o->add_component<Camera>();
  auto* cam = o->add_component<VehicleCamera>();
  w.adopt(o);
  return cam;
}

float looks_at(const SceneObject& cam, const Vec3& p) { return glm::dot(cam.forward(), glm::normalize(p - cam.position())); }

TEST(VehicleCamera, FollowsTheDrivingBusFromBehind) {
  Launch l;
  World& w = l.world();
  flat_ground(w);
  SceneObject* bus = spawn_vehicle(w, "bus", Vec3(0.0f, 0.1f, 0.0f), 90.0f);  // heading +x
  VehicleCamera* cam = chase_camera(w);
  cam->set_target(bus);
  l.frames(1);
  // The first frame with a target puts the camera at its place at once.
  EXPECT_NEAR(glm::length(cam->object().position() - (bus->position() + Vec3(-9.0f, 3.5f, 0.0f))), 0.0f, 0.2f);
  w.input().press(Key::Up);
  w.input().press(Key::Left);  // and round to the left
  l.frames(240);
  const Vec3 look = bus->position() + Vec3(0.0f, cam->lookHeight, 0.0f);
  const Vec3 to_bus = bus->position() - cam->object().position();
  EXPECT_GT(looks_at(cam->object(), look), 0.999f);
  EXPECT_GT(glm::dot(glm::normalize(Vec3(to_bus.x, 0, to_bus.z)), glm::normalize(Vec3(bus->forward().x, 0, bus->forward().z))), 0.8f);
  const float d = glm::length(Vec3(to_bus.x, 0, to_bus.z));
  EXPECT_GT(d, 5.0f);
  EXPECT_LT(d, 14.0f);
  EXPECT_GT(bus->position().z, 5.0f);  // it did turn left (toward +z from +x)
}

TEST(VehicleCamera, ComesInFrontOfAWallBehindTheTarget) {
  Launch l;
  World& w = l.world();
  flat_ground(w);
  SceneObject* target = w.create_object("Target");
  w.adopt(target);
  static_box(w, Vec3(0.0f, 2.0f, -4.0f), Vec3(20.0f, 8.0f, 0.5f));  // 4 m behind the target
  VehicleCamera* cam = chase_camera(w);
  cam->target = target->ref();
  l.frames(30);
  const Vec3 p = cam->object().position();
  EXPECT_GT(p.z, -3.76f);  // on the target's side of the wall (its face is at z = -3.75)
  EXPECT_LT(p.z, -2.0f);
  EXPECT_GT(looks_at(cam->object(), Vec3(0.0f, cam->lookHeight, 0.0f)), 0.999f);
}

}  // namespace
}  // namespace r20::test
