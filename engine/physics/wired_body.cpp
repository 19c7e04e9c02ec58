#include "engine/physics/wired_body.h"

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

namespace {
RigidBody* first_active_below(const SceneObject& o) {
  for (SceneObject* c : o.children()) {
    if (!c->active_in_hierarchy()) continue;
    if (auto* rb = c->get_component<RigidBody>()) return rb;
    if (auto* rb = first_active_below(*c)) return rb;
  }
  return nullptr;
}
}  // namespace

RigidBody* body_of(const ObjectRef& object) {
  SceneObject* o = object.get();
  if (!o) return nullptr;
  if (auto* rb = o->get_component<RigidBody>()) return rb;
  return first_active_below(*o);
}

void set_body_kinematic(const ObjectRef& object, bool kinematic) {
  RigidBody* rb = body_of(object);
  if (!rb) return;
  rb->set_kinematic(kinematic);
  // A vehicle handed back after a stop, a ramp or an arrival point starts from rest: the speed it
  // froze with would carry it off with no key held.
  if (!kinematic) {
    rb->set_velocity(Vec3(0.0f));
    rb->set_angular_velocity(Vec3(0.0f));
  }
}

}  // namespace r20
