#include "game/interactions/interaction_helpers.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/components.h"
#include "packages/pathmover/path_mover.h"

namespace r20 {

std::vector<ObjectRef> find_all_tagged(World& world, std::string_view tag) {
  std::vector<SceneObject*> found;
  world.find_all_with_tag(tag, found);
  return std::vector<ObjectRef>(found.begin(), found.end());
}

ObjectRef find_tagged(World& world, std::string_view tag) { return world.find_with_tag(tag); }

void set_models_active(const std::vector<ObjectRef>& models, bool active) {
  for (std::size_t i = 0; i < std::min<std::size_t>(models.size(), 3); ++i) set_object_active(models[i], active);
}

void set_own_body_kinematic(const ObjectRef& o, bool kinematic) {
  if (SceneObject* s = o.get())
    if (RigidBody* rb = s->get_component<RigidBody>()) {
      rb->set_kinematic(kinematic);
      // A vehicle handed back after a stop or a ramp starts from rest: the speed it froze with
      // would carry it off with no key held.
      if (!kinematic) {
        rb->set_velocity(Vec3(0.0f));
        rb->set_angular_velocity(Vec3(0.0f));
      }
    }
}

void cut_to_stop_camera(const ObjectRef& dummycam, const ObjectRef& maincam) {
  enable_component<Camera>(dummycam, true);
  enable_component<Camera>(maincam, false);
}

void cut_to_main_camera(const ObjectRef& dummycam, const ObjectRef& maincam) {
  enable_component<Camera>(dummycam, false);
  enable_component<Camera>(maincam, true);
}

void start_walking(const std::vector<ObjectRef>& passengers) {
  for (const ObjectRef& p : passengers) {
    enable_component<PathMover>(p, true);
    enable_component<Animator>(p, true);
  }
}

}  // namespace r20
