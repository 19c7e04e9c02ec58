// A bus that runs wide into the start of a bend meets the end of the roadside rail. The rail's
// ends turn away from the road, so the bus glances off the slanted face and a player steering
// back gets round the bend; a square end used to stop it dead. Played on level 8's first rail
// with the keys, as a player would: full throttle, steering at the rail's end until it touches,
// then steering back to the road; from two distances back and at points from 3 m short of the
// rail's end to 2 m past it. (The turned-out piece's own tip, 1.5 m outside the rail's line and
// 5 m short of it, still stops a bus whose corner meets it dead on.)
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "game/frontend/Main_Menu.h"
#include "packages/autopilot/driving_line.h"
#include "packages/vehicle/vehicle.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

struct Line {
  std::vector<Vec3> pts;
  std::vector<float> arc;
  // Metres along the line of the point nearest `p`, in the ground plane.
  float along(const Vec3& p) const {
    float best = 1e9f, s = 0.0f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const Vec2 a(pts[i].x, pts[i].z), b(pts[i + 1].x, pts[i + 1].z), q(p.x, p.z);
      const float t = glm::clamp(glm::dot(q - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
      const float d = glm::length(a + t * (b - a) - q);
      if (d < best) best = d, s = arc[i] + t * glm::length(b - a);
    }
    return s;
  }
  Vec3 at(float s) const {
    std::size_t i = 0;
    while (i + 2 < pts.size() && arc[i + 1] < s) ++i;
    const float t = glm::clamp((s - arc[i]) / std::max(arc[i + 1] - arc[i], 1e-4f), 0.0f, 1.0f);
    return glm::mix(pts[i], pts[i + 1], t);
  }
};

void collect(SceneObject& o, const std::string& name, std::vector<SceneObject*>& out) {
  if (o.name() == name) out.push_back(&o);
  for (SceneObject* c : o.children()) collect(*c, name, out);
}

// Presses Left or Right (or neither) to turn the vehicle toward `target`.
void steer_toward(Input& in, const SceneObject& v, const Vec3& target) {
  const Vec3 to = target - v.position();
  const float side = glm::dot(to, v.right()), ahead = glm::dot(to, v.forward());
  const float angle = std::atan2(side, std::max(ahead, 0.1f));
  in.release(Key::Left);
  in.release(Key::Right);
  if (angle > 0.03f) in.press(Key::Right);
  if (angle < -0.03f) in.press(Key::Left);
}

struct Approach {
  float aim;   // metres past the rail's near end that the bus steers at (negative: short of it)
  float back;  // metres back down the road that it starts from, on the centre line
};

class RailEnd : public ::testing::TestWithParam<Approach> {};

TEST_P(RailEnd, ABusRunningWideIntoTheStartOfABendGlancesOff) {
  LaunchSetup setup;
  setup.game_scenes = true;
  Launch launch(setup);
  World& w = launch.world();
  Main_Menu::Car_Count = 0;
  w.prefs().set_int("Levels", 8);
  w.load_scene("Scene1");
  launch.seconds(6.0);  // the load and the level's 5 s intro
  SceneObject* bus = w.find_with_tag("Player");
  ASSERT_NE(bus, nullptr);
  SceneObject* group = w.find("L8");
  ASSERT_NE(group, nullptr);
  Line line;
  group->get_component<DrivingLine>()->world_points(line.pts);
  line.arc.assign(line.pts.size(), 0.0f);
  for (std::size_t i = 1; i < line.pts.size(); ++i)
    line.arc[i] = line.arc[i - 1] + glm::length(line.pts[i] - line.pts[i - 1]);

  // The first rail along the course and its near end.
  std::vector<SceneObject*> rails;
  collect(*group, "Barrier", rails);
  ASSERT_FALSE(rails.empty());
  SceneObject* first = rails.front();
  for (SceneObject* r : rails)
    if (line.along(r->position()) < line.along(first->position())) first = r;
  const Vec3 joint = first->position() - first->forward() * (0.5f * first->local_scale().z - GetParam().aim);
  const float s_joint = line.along(joint);

  // The bus 35 m back on the centre line, facing down the road, at rest.
  const Vec3 start = line.at(s_joint - GetParam().back), next = line.at(s_joint - GetParam().back + 1.0f);
  bus->set_position(start + Vec3(0.0f, 0.6f, 0.0f));
  bus->set_rotation(euler_degrees(Vec3(0.0f, glm::degrees(std::atan2(next.x - start.x, next.z - start.z)), 0.0f)));
  if (auto* rb = bus->get_component<RigidBody>()) rb->set_velocity(Vec3(0.0f)), rb->set_angular_velocity(Vec3(0.0f));
  launch.frames(2);

  Input& in = w.input();
  in.press(Key::Up);
  const Vehicle& v = *bus->get_component<Vehicle>();
  // Until it touches: its nose (5 m ahead of its middle) at the rail's end, or its speed cut.
  int frames = 0;
  float fastest = 0.0f, at_contact = 0.0f;
  for (; frames < 6 * 60; ++frames) {
    steer_toward(in, *bus, joint);
    launch.frames(1);
    const float speed = std::fabs(v.forward_speed());
    const Vec3 nose = bus->position() + bus->forward() * 5.0f;
    if (glm::length(Vec2(nose.x - joint.x, nose.z - joint.z)) < 1.5f || (fastest > 5.0f && speed < 0.7f * fastest)) break;
    fastest = std::max(fastest, speed);
    at_contact = speed;
  }
  ASSERT_LT(frames, 6 * 60) << "the bus never reached the rail's end";
  // Back toward the road, 15 m ahead of wherever the bus is: five seconds to get on round the bend.
  float slowest = 1e9f;
  for (int f = 0; f < 5 * 60; ++f) {
    steer_toward(in, *bus, line.at(line.along(bus->position()) + 15.0f));
    launch.frames(1);
    if (f > 30) slowest = std::min(slowest, std::fabs(v.forward_speed()));
  }
  const float past = line.along(bus->position()) - s_joint;
  std::printf("rail end: %.1f m/s at the touch, the slowest after it %.1f m/s, %.1f m past the rail's end 5 s later\n",
              at_contact, slowest, past);
  EXPECT_GT(at_contact, 6.0f) << "it did not come at the rail with any speed";
  EXPECT_GT(slowest, 3.0f) << "stopped at the rail's end";
  EXPECT_GT(past, 30.0f) << "did not get on round the bend";
  in.release(Key::Up);
}

std::vector<Approach> approaches() {
  std::vector<Approach> out;
  for (float back : {25.0f, 35.0f})
    for (float aim : {-3.0f, -2.0f, -1.0f, -0.5f, 0.0f, 0.2f, 0.5f, 1.0f, 2.0f}) out.push_back({aim, back});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Approaches, RailEnd, ::testing::ValuesIn(approaches()));

}  // namespace
}  // namespace r20::test
