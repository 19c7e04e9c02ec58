/*
 * Carries out the steps that the stops share, on objects looked up by tag. begin_pick_up and
 * end_pick_up are the two halves of a pick-up: each writes what it finds into the caller's fields
 * through reference parameters and cuts the camera last. In between, the caller passes the list
 * from begin_pick_up to start_walking.
 */
#include "game/interactions/interaction_helpers.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "packages/pathmover/path_mover.h"

namespace r20 {

// The world fills a list of raw pointers and the range constructor turns each into a handle; no
// match gives an empty list.
std::vector<ObjectRef> find_all_tagged(World& world, std::string_view tag) {
  std::vector<SceneObject*> found;
  world.find_all_with_tag(tag, found);
  return std::vector<ObjectRef>(found.begin(), found.end());
}

ObjectRef find_tagged(World& world, std::string_view tag) { return world.find_with_tag(tag); }

void set_models_active(const std::vector<ObjectRef>& models, bool active) {
  // The bound is the smaller of the list's size and 3: a list of 2 gives two passes, a list of 5
  // gives three.
  for (std::size_t i = 0; i < std::min<std::size_t>(models.size(), 3); ++i) set_active(models[i], active);
}

void cut_to_stop_camera(const ObjectRef& dummycam, const ObjectRef& maincam) {
  enable_component<Camera>(dummycam, true);
  enable_component<Camera>(maincam, false);
}

void cut_to_main_camera(const ObjectRef& dummycam, const ObjectRef& maincam) {
  enable_component<Camera>(dummycam, false);
  enable_component<Camera>(maincam, true);
}

void begin_pick_up(World& world, SceneObject& player, std::string_view passenger_tag,
                   std::vector<ObjectRef>& passengers, ObjectRef& dummycam, ObjectRef& maincam) {
  set_body_kinematic(&player, true);
  passengers = find_all_tagged(world, passenger_tag);
  maincam = find_tagged(world, "MainCamera");
  dummycam = find_tagged(world, "dummycam");
  cut_to_stop_camera(dummycam, maincam);
}

void end_pick_up(World& world, std::string_view passenger_tag, std::vector<ObjectRef>& passengers,
                 ObjectRef& bus, ObjectRef& dummycam, ObjectRef& maincam) {
  // Only active objects are found, so a second call after the figures are hidden gets an empty
  // list and skips the loop, the bus's release included.
  passengers = find_all_tagged(world, passenger_tag);
  bus = find_tagged(world, "Player");
  for (const ObjectRef& p : passengers) {
    set_active(p, false);
    enable_component<Animator>(p, false);
    set_body_kinematic(bus, false);
  }
  dummycam = find_tagged(world, "dummycam");
  maincam = find_tagged(world, "MainCamera");
  cut_to_main_camera(dummycam, maincam);
}

void start_walking(const std::vector<ObjectRef>& passengers) {
  for (const ObjectRef& p : passengers) {
    enable_component<PathMover>(p, true);
    enable_component<Animator>(p, true);
  }
}

}  // namespace r20
