#include "game/shell/scenes.h"

namespace r20 {

std::vector<SceneEntry> game_scene_map() {
  return {
      {0, "Startup", "scenes/startup.json"},
      {1, "MainMenu", "scenes/main_menu.json"},
      {2, "Scene1", "scenes/gameplay.json"},
  };
}

}  // namespace r20
