#pragma once
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace r20 {

// The game's scenes by build index, and the name the menu loads the levels by.
namespace scenes {
inline constexpr int kStartup = 0;
inline constexpr int kMainMenu = 1;
inline constexpr int kGameplay = 2;  // the twenty levels
inline constexpr std::string_view kGameplayName = "Scene1";
}  // namespace scenes

// The game's scene map: build index, name and file of each scene above.
std::vector<SceneEntry> game_scene_map();

}  // namespace r20
