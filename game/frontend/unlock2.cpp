/*
 * Registers an empty component, with nothing for scenes to set.
 */
#include "game/frontend/unlock2.h"

#include "engine/core/registry.h"

namespace r20 {

void unlock2::reflect(TypeBuilder<unlock2>&) {}

}  // namespace r20
