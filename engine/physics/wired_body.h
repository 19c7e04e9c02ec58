#pragma once
// The rigid body that stands for a wired object: its own, else the first one carried by an active
// object below it (a scene may wire the parent of the three selectable vehicles, of which only the
// chosen one is active). Freezing a vehicle for a cut scene switches that body to kinematic.
#include "engine/core/object_ref.h"

namespace r20 {

class RigidBody;

RigidBody* body_of(const ObjectRef& object);
// Kinematic (frozen, moved only by code) or back to simulated, from rest; no body, nothing happens.
void set_body_kinematic(const ObjectRef& object, bool kinematic);

}  // namespace r20
