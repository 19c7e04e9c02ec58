/*
 * Registers a component type that exposes no fields or operations.
 */
#include "game/frontend/busselaction.h"

#include "engine/core/registry.h"

namespace r20 {

void busselaction::reflect(TypeBuilder<busselaction>&) {}

}  // namespace r20
