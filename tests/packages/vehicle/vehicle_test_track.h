#pragma once
// Small driving worlds for the vehicle, motorbike and autopilot tests: a flat ground box, ramps,
// and the game's vehicle prefabs dropped onto them.
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/scene/assets.h"
#include "engine/scene/loader.h"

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

// One of the game's vehicle prefabs ("bus", "bike_a", ...) at `pos`, facing `yaw` degrees.
inline SceneObject* spawn_vehicle(World& w, const std::string& name, const Vec3& pos, float yaw = 0.0f) {
  const Prefab* p = w.assets().prefab("prefabs/vehicles/" + name + ".json");
  return instantiate(w, *p, pos, euler_degrees(Vec3(0.0f, yaw, 0.0f)));
}

}  // namespace r20::test
