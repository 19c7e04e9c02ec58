#pragma once
// Small steps that the vehicle-interaction scripts share. Every one tolerates a missing object
// or component: a stop whose wiring is incomplete skips that step and carries on.
#include <string_view>
#include <vector>

#include "engine/core/object_ref.h"
#include "engine/core/scene_object.h"

namespace r20 {

inline void set_object_active(const ObjectRef& o, bool active) {
  if (SceneObject* s = o.get()) s->set_active(active);
}

// Enables or disables the first component of type T on the object.
template <class T>
void enable_component(const ObjectRef& o, bool enabled) {
  if (SceneObject* s = o.get())
    if (T* c = s->get_component<T>()) c->set_enabled(enabled);
}

// The active objects with `tag`, in scene order, as handles; and the first of them.
std::vector<ObjectRef> find_all_tagged(World& world, std::string_view tag);
ObjectRef find_tagged(World& world, std::string_view tag);

// Activates or deactivates entries 0, 1 and 2 of a seated-passenger list (fewer if it is short).
void set_models_active(const std::vector<ObjectRef>& models, bool active);

// Switches the rigid body on the object itself (not a parent's) to kinematic or back.
void set_own_body_kinematic(const ObjectRef& o, bool kinematic);

// The cut to a stop's camera: the cut-scene camera's Camera on, the main camera's off; and back.
void cut_to_stop_camera(const ObjectRef& dummycam, const ObjectRef& maincam);
void cut_to_main_camera(const ObjectRef& dummycam, const ObjectRef& maincam);

// Sets passengers walking: each one's path mover, then its animator.
void start_walking(const std::vector<ObjectRef>& passengers);

}  // namespace r20
