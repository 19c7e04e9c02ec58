#pragma once
// Small driving worlds for the vehicle, motorbike and autopilot tests: a flat ground box, ramps,
// and the game's vehicle prefabs dropped onto them.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/scene/assets.h"
#include "engine/scene/loader.h"
#include "tests/helpers/launch.h"

namespace r20::test {

// A static box; `top` is the height of its upper face.
inline SceneObject* static_box(World& w, const Vec3& centre, const Vec3& size, const Vec3& euler = Vec3(0.0f)) {
  SceneObject* o = w.create_object("Box");
  o->set_position(centre);
  o->set_euler_angles(euler);
  o->add_component<BoxCollider>()->size = size;
  w.adopt(o);
  return o;
}

// Flat ground whose top is at y = 0.
inline SceneObject* flat_ground(World& w, float size = 2000.0f) {
  return static_box(w, Vec3(0.0f, -0.5f, 0.0f), Vec3(size, 1.0f, size));
}

// A ramp rising along +z from (x, 0, z_start) at `angle` degrees, `length` metres up its face.
inline SceneObject* ramp(World& w, float z_start, float length, float angle, float width = 6.0f, float x = 0.0f) {
  const float a = angle * 3.14159265f / 180.0f, t = 0.4f;
  const Vec3 mid(x, 0.5f * length * std::sin(a), z_start + 0.5f * length * std::cos(a));
  const Vec3 normal(0.0f, std::cos(a), -std::sin(a));
  return static_box(w, mid - normal * (0.5f * t), Vec3(width, t, length), Vec3(-angle, 0.0f, 0.0f));
}

// The game's assets with each vehicle prefab cut to the components whose types this test
// program knows. The game's vehicles carry game scripts (paint, rewind, crash handling) beside
// their bodies, wheels and controls: the packages' tests drive them on the packages alone, the
// game's own tests with everything. Made once per program, removed at its end.
LaunchSetup track_launch();

// One of the game's vehicle prefabs ("bus", "bike_a", ...) at `pos`, facing `yaw` degrees.
inline SceneObject* spawn_vehicle(World& w, const std::string& name, const Vec3& pos, float yaw = 0.0f) {
  const Prefab* p = w.assets().prefab("prefabs/vehicles/" + name + ".json");
  return instantiate(w, *p, pos, euler_degrees(Vec3(0.0f, yaw, 0.0f)));
}

// One of the game's vehicles alone on flat ground, on the track's assets. `frame` runs one
// frame and keeps `lowest_up`, the smallest y of the vehicle's up axis seen (1: never tipped).
struct OneVehicle {
  Launch l{track_launch()};
  SceneObject* vehicle = nullptr;
  float lowest_up = 1.0f;

  OneVehicle(const std::string& prefab, float drop_height) {
    flat_ground(l.world());
    vehicle = spawn_vehicle(l.world(), prefab, Vec3(0.0f, drop_height, 0.0f));
  }
  World& w() { return l.world(); }
  void frame() {
    l.frames(1);
    lowest_up = std::min(lowest_up, vehicle->up().y);
  }
};

}  // namespace r20::test
