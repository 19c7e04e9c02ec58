/*
 * Adds First_Loading to the registry that the caller passes in.
 */
#include "engine/core/registry.h"
#include "game/register_game.h"
#include "game/shell/First_Loading.h"

namespace r20 {

void register_shell_types(Registry& r) { r.add<First_Loading>(); }

}  // namespace r20
