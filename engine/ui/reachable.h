#pragma once
// Could the player press a control right now? Keys, gamepads and focus navigation ask this, so
// that a control hidden under a panel does not answer its key while the mouse cannot reach it.
#include <string_view>

#include "engine/ui/widgets.h"

namespace r20 {

class World;

// The button is live and interactable, its object is active in the hierarchy, it sits on a live
// canvas, and no picture drawn above it (a full-screen panel, an overlay, a lock cover) covers it
// whole. Its own children (labels, icons) are part of the control and never cover it.
bool reachable(const Button& button);

// The controls whose key is `key_name` ("Escape", "Up", "P"), as the keyboard works them: a key
// going down presses every reachable one; going up releases those it pressed and clicks the ones
// the player could still press.
void press_key_controls(World& world, std::string_view key_name);
void release_key_controls(World& world, std::string_view key_name);

}  // namespace r20
