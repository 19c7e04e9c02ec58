#pragma once
#include "engine/core/registry.h"
namespace r20 {
// The one registry of the program: engine components, package components and game scripts.
const Registry& game_registry();
}  // namespace r20
