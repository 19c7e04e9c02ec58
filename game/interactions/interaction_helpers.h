#pragma once
// Small steps that the vehicle-interaction scripts share. Every one tolerates a missing object
// or component: a stop whose wiring is incomplete skips that step and carries on.
#include <string_view>
#include <vector>

#include "engine/core/object_ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/wired.h"
#include "engine/physics/wired_body.h"

namespace r20 {

// The active objects with `tag`, in scene order, as handles; and the first of them.
std::vector<ObjectRef> find_all_tagged(World& world, std::string_view tag);
ObjectRef find_tagged(World& world, std::string_view tag);

// Activates or deactivates entries 0, 1 and 2 of a seated-passenger list (fewer if it is short).
void set_models_active(const std::vector<ObjectRef>& models, bool active);

// The cut to a stop's camera: the cut-scene camera's Camera on, the main camera's off; and back.
void cut_to_stop_camera(const ObjectRef& dummycam, const ObjectRef& maincam);
void cut_to_main_camera(const ObjectRef& dummycam, const ObjectRef& maincam);

// Sets passengers walking: each one's path mover, then its animator.
void start_walking(const std::vector<ObjectRef>& passengers);

// The start of a pick-up at a stop: the player's vehicle freezes, the stop's passengers (tagged
// `passenger_tag`) and the two cameras are looked up into the script's fields, and the view cuts
// to the stop's camera.
void begin_pick_up(World& world, SceneObject& player, std::string_view passenger_tag,
                   std::vector<ObjectRef>& passengers, ObjectRef& dummycam, ObjectRef& maincam);
// The end of a pick-up: the passengers go (hidden, animators off), the bus (tagged "Player") is
// released once per passenger, so with nobody to pick up it stays frozen, and the view cuts back.
void end_pick_up(World& world, std::string_view passenger_tag, std::vector<ObjectRef>& passengers,
                 ObjectRef& bus, ObjectRef& dummycam, ObjectRef& maincam);

}  // namespace r20
