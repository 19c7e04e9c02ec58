#pragma once
#include "engine/ui/widgets.h"

namespace r20 {

// Could the player press this control now: it is active in the hierarchy, interactable, and no
// full-screen panel or overlay is drawn above it.
bool reachable(const Button& button);

}  // namespace r20
