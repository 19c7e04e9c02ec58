#include "engine/core/registry.h"
#include "game/interactions/BikeSwitch.h"
#include "game/interactions/cameraSwitch.h"
#include "game/register_game.h"

namespace r20 {

void register_interactions_types(Registry& r) {
  r.add<cameraSwitch>();
  r.add<BikeSwitch>();
}

}  // namespace r20
