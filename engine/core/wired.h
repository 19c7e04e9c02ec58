#pragma once
// Small steps on the objects and components a scene wired into a script's fields. Each one leaves
// an unset or removed reference alone: a script whose wiring is incomplete skips that step.
#include "engine/core/object_ref.h"
#include "engine/core/scene_object.h"

namespace r20 {

// Activates or deactivates a wired object.
inline void set_active(const ObjectRef& object, bool active) {
  if (SceneObject* o = object.get()) o->set_active(active);
}

// Enables or disables the first component of type T on a wired object, or a wired component.
template <class T>
void enable_component(const ObjectRef& object, bool enabled) {
  if (SceneObject* o = object.get())
    if (T* c = o->get_component<T>()) c->set_enabled(enabled);
}
template <class T>
void enable_component(const Ref<T>& component, bool enabled) {
  if (T* c = component.get()) c->set_enabled(enabled);
}

}  // namespace r20
