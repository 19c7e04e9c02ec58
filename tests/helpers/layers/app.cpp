// The program's tests and the end-to-end runs: the program's own registry, as route20 has it.
#include "app/registry.h"
#include "game/shell/scenes.h"
#include "tests/helpers/launch.h"

namespace r20::test {

const Registry& layer_registry() { return game_registry(); }

void set_up_layer(World& world, const LaunchSetup& setup) {
  if (setup.game_scenes) world.set_scene_map(game_scene_map());
}

}  // namespace r20::test
