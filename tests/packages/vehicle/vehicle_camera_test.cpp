// The chase camera: fitted to the vehicle's size (the bus sits low in the picture with the road
// ahead above it, in landscape and portrait windows alike), riding along at speed and after a
// teleport instead of trailing, seeing round a corner, and in front of a wall behind the target.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/components.h"
#include "engine/ui/screen.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/tracking_camera.h"
#include "packages/vehicle/vehicle_camera.h"
#include "tests/helpers/launch.h"
#include "tests/packages/vehicle/vehicle_test_track.h"

namespace r20::test {
namespace {

VehicleCamera* chase_camera(World& w) {
  SceneObject* o = w.create_object("DriveCamera");
  o->add_component<Camera>();
  auto* cam = o->add_component<VehicleCamera>();
  w.adopt(o);
  return cam;
}

// Where a world point lands in the camera's picture: x, y from -1 to 1 (y up), z > 0 in front.
Vec3 on_screen(World& w, const VehicleCamera& cam, const Vec3& p) {
  const SceneObject& o = cam.object();
  const Camera& c = *o.get_component<Camera>();
  const glm::mat4 view = glm::lookAt(o.position(), o.position() + o.forward(), o.rotation() * Vec3(0, 1, 0));
  const glm::mat4 proj = glm::perspective(glm::radians(c.fov), Screen::of(w).aspect(), c.nearClip, c.farClip);
  const glm::vec4 clip = proj * view * glm::vec4(p, 1.0f);
  return Vec3(clip.x / clip.w, clip.y / clip.w, clip.w);
}
bool in_picture(const Vec3& s) { return s.z > 0.0f && std::fabs(s.x) <= 1.0f && std::fabs(s.y) <= 1.0f; }

// The eight corners of the vehicle's box, in the world.
std::vector<Vec3> box_corners(const SceneObject& v) {
  const BoxCollider& b = *v.get_component<BoxCollider>();
  std::vector<Vec3> out;
  for (int i = 0; i < 8; ++i) {
    const Vec3 local = b.center + 0.5f * b.size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    out.push_back(v.position() + v.rotation() * local);
  }
  return out;
}

TEST(VehicleCamera, FitsEachVehicleLowInThePictureWithTheRoadAheadInLandscapeAndPortrait) {
  struct Case {
    const char* vehicle;
    float width, height;
  } cases[] = {{"bus", 1280, 720}, {"bus", 720, 1280}, {"bike_a", 1280, 720}, {"bike_a", 720, 1280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vehicle) + (c.width > c.height ? " landscape" : " portrait"));
    Launch l(track_launch());
    World& w = l.world();
    Screen::of(w).width = c.width, Screen::of(w).height = c.height;
    flat_ground(w);
    SceneObject* v = spawn_vehicle(w, c.vehicle, Vec3(0.0f, 0.1f, 0.0f));
    VehicleCamera* cam = chase_camera(w);
    cam->set_target(v);
    l.frames(2);
    float lowest = 1.0f, highest = -1.0f;
    for (const Vec3& p : box_corners(*v)) {
      const Vec3 s = on_screen(w, *cam, p);
      EXPECT_TRUE(in_picture(s)) << s.x << ", " << s.y;
      lowest = std::min(lowest, s.y), highest = std::max(highest, s.y);
    }
    EXPECT_LT(highest - lowest, 0.8f);  // under 40 % of the picture's height
    EXPECT_LT(0.5f * (highest + lowest), 0.0f);  // in its lower half
    // The road 30 m ahead of the nose shows above the vehicle, not hidden behind it.
    const Vec3 road = on_screen(w, *cam, v->position() + v->forward() * 30.0f);
    EXPECT_TRUE(in_picture(road));
    EXPECT_GT(road.y, highest);
  }
}

TEST(VehicleCamera, RidesAlongAtSpeedAndAfterATeleportInsteadOfTrailing) {
  Launch l;
  World& w = l.world();
  SceneObject* v = w.create_object("Box");
  auto* rb = v->add_component<RigidBody>();
  rb->useGravity = false;
  v->add_component<BoxCollider>()->size = Vec3(2.0f, 1.5f, 4.5f);
  w.adopt(v);
  VehicleCamera* cam = chase_camera(w);
  cam->avoidGround = false;
  cam->set_target(v);
  l.frames(1);
  const float at_rest = glm::length(v->position() - cam->object().position());
  rb->set_velocity(Vec3(0, 0, 20));
  l.frames(180);
  const Vec3 gap = v->position() - cam->object().position();
  EXPECT_NEAR(gap.z, cam->distance + cam->lengthFactor * 4.5f + std::min(cam->maxPullBack, cam->speedPullBack * 20.0f), 0.3f);
  EXPECT_LT(glm::length(gap), at_rest + cam->maxPullBack + 0.5f);
  rb->set_velocity(Vec3(0));
  v->set_position(v->position() + Vec3(0, 0, 40));  // a landing point far down the road
  l.frames(1);
  EXPECT_LT(glm::length(v->position() - cam->object().position()), at_rest + cam->maxPullBack + 0.5f);
}

TEST(VehicleCamera, SeesTheRoadAheadOfTheBusRoundACorner) {
  Launch l(track_launch());
  World& w = l.world();
  flat_ground(w);
  SceneObject* bus = spawn_vehicle(w, "bus", Vec3(0.0f, 0.1f, 0.0f), 90.0f);  // heading +x
  VehicleCamera* cam = chase_camera(w);
  cam->set_target(bus);
  l.frames(1);
  w.input().press(Key::Up);
  w.input().press(Key::Left);  // and round to the left
  for (int i = 0; i < 8; ++i) {
    l.frames(30);
    const Vec3 v = bus->get_component<RigidBody>()->velocity();
    if (glm::length(v) < 2.0f) continue;
    // Where the bus is going, 15 m on, stays in the picture all the way round.
    const Vec3 ahead = bus->position() + glm::normalize(Vec3(v.x, 0, v.z)) * 15.0f;
    EXPECT_TRUE(in_picture(on_screen(w, *cam, ahead))) << "after " << (i + 1) * 30 << " frames";
    EXPECT_TRUE(in_picture(on_screen(w, *cam, bus->position() + Vec3(0, 1.5f, 0))));
  }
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
  EXPECT_GT(cam->object().forward().z, 0.5f);  // still looking past the target
}

TEST(TrackingCamera, KeepsTheTaggedSubjectInViewAndFollowsItPastItsReach) {
  Launch l;
  World& w = l.world();
  SceneObject* decoy = w.create_object("Decoy");  // untagged: never filmed
  SceneObject* car = w.create_object("Car");
  car->set_tag("Player");
  car->set_position(Vec3(0, 0, 0));
  SceneObject* cam = w.create_object("FinishCamera");
  cam->set_position(Vec3(10, 4, 0));
  auto* t = cam->add_component<TrackingCamera>();
  t->maxDistance = 20.0f;
  for (SceneObject* o : {decoy, car, cam}) w.adopt(o);
  decoy->set_position(Vec3(50, 0, 50));
  for (float z : {0.0f, 15.0f, 60.0f}) {
    car->set_position(Vec3(0, 0, z));
    l.frames(1);
    const Vec3 look = car->position() + Vec3(0, t->lookHeight, 0);
    EXPECT_GT(glm::dot(cam->forward(), glm::normalize(look - cam->position())), 0.999f) << z;
    const Vec3 gap = look - cam->position();
    EXPECT_LE(glm::length(Vec3(gap.x, 0, gap.z)), 20.0f + 1e-3f) << z;
    EXPECT_NEAR(cam->position().y, 4.0f, 1e-4f);
  }
  EXPECT_GT(cam->position().z, 30.0f);  // it went along after the car
}

}  // namespace
}  // namespace r20::test
