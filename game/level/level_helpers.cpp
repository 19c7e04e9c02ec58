/*
 * Shared steps for level scripts: reading the chosen vehicle index, finding a vehicle's rigid body
 * to freeze or release it, and switching objects on or off, with empty references passed over.
 */
#include "game/level/level_helpers.h"

#include <functional>

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/ads/AdsScript.h"
#include "game/frontend/Main_Menu.h"

namespace r20 {

std::int32_t chosen_vehicle() { return Main_Menu::Car_Count; }

RigidBody* vehicle_body(ObjectRef vehicle) {
  SceneObject* v = vehicle.get();
  if (!v) return nullptr;
  // The vehicle's own body wins, and is taken even when the vehicle is inactive; only descendants
  // are filtered by activity.
  if (auto* rb = v->get_component<RigidBody>()) return rb;
  // Depth first: a child's whole subtree is searched before its next sibling, and an inactive
  // child is skipped with everything below it.
  std::function<RigidBody*(SceneObject*)> search = [&](SceneObject* o) -> RigidBody* {
    for (SceneObject* c : o->children()) {
      if (!c->active_in_hierarchy()) continue;
      if (auto* rb = c->get_component<RigidBody>()) return rb;
      if (auto* rb = search(c)) return rb;
    }
    return nullptr;
  };
  return search(v);
}

void set_vehicle_kinematic(ObjectRef vehicle, bool kinematic) {
  if (RigidBody* rb = vehicle_body(vehicle)) {
    rb->set_kinematic(kinematic);
    // Released from an arrival point, the vehicle starts from rest, not at the speed it froze with.
    if (!kinematic) {
      rb->set_velocity(Vec3(0.0f));
      rb->set_angular_velocity(Vec3(0.0f));
    }
  }
}

AdsScript* ad_facade() { return AdsScript::instance.get(); }

void set_active(ObjectRef object, bool active) {
  if (SceneObject* o = object.get()) o->set_active(active);
}

}  // namespace r20
