#pragma once
#include <vector>

#include "engine/core/world.h"

namespace r20 {
// The game's scene map: 0 start-up, 1 main menu, 2 "Scene1" (the twenty levels).
std::vector<SceneEntry> game_scene_map();
}  // namespace r20
