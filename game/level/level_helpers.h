#pragma once
// Small steps that several level scripts share: the chosen vehicle index, freezing a vehicle's
// body, and the ad facade (absent in test scenes that build no start-up scene).
#include <cstdint>

#include "engine/core/object_ref.h"

namespace r20 {

class AdsScript;
class RigidBody;
class World;

// The vehicle index chosen in the menu.
std::int32_t chosen_vehicle();

// The rigid body that stands for `vehicle`: its own, else the first one carried by an active
// object below it (a scene may wire the parent of the three selectable vehicles, since only the
// chosen one is active while a level runs).
RigidBody* vehicle_body(ObjectRef vehicle);
void set_vehicle_kinematic(ObjectRef vehicle, bool kinematic);

// The ad facade, or nullptr when the run has none.
AdsScript* ad_facade();

// Activates or deactivates a wired object; an unset reference is left alone.
void set_active(ObjectRef object, bool active);

}  // namespace r20
