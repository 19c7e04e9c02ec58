/*
 * Builds the scene list afresh on each call, pairing the build-index constants with names and file
 * paths.
 */
#include "game/shell/scenes.h"

namespace r20 {

std::vector<SceneEntry> game_scene_map() {
  return {
      {scenes::kStartup, "Startup", "scenes/startup.json"},
      {scenes::kMainMenu, "MainMenu", "scenes/main_menu.json"},
      {scenes::kGameplay, std::string(scenes::kGameplayName), "scenes/gameplay.json"},
  };
}

}  // namespace r20
