// The game's tests: every type the game's scenes name, and the game's scene map on request.
#include "engine/core/registry.h"
#include "engine/register_engine.h"
#include "game/register_game.h"
#include "game/shell/scenes.h"
#include "packages/register_packages.h"
#include "tests/helpers/launch.h"

namespace r20::test {

const Registry& layer_registry() {
  static const Registry reg = [] {
    Registry r;
    register_engine_types(r);
    register_package_types(r);
    register_game_types(r);
    return r;
  }();
  return reg;
}

void set_up_layer(World& world, const LaunchSetup& setup) {
  if (setup.game_scenes) world.set_scene_map(game_scene_map());
}

}  // namespace r20::test
