#include "engine/core/registry.h"
#include "game/register_game.h"

namespace r20 {

void register_interactions_types(Registry& r) {
  (void)r;
}

}  // namespace r20
