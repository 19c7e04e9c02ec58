// The game's tests, and the program's: every type the game's scenes name (the program's registry
// is the same set), and the game's scene map on request.
#include "engine/register_engine.h"
#include "game/register_game.h"
#include "game/shell/scenes.h"
#include "packages/register_packages.h"
#include "tests/helpers/launch.h"

namespace r20::test {

void add_layer_types(Registry& r) {
  register_engine_types(r);
  register_package_types(r);
  register_game_types(r);
}

void set_up_layer(World& world, const LaunchSetup& setup) {
  if (setup.game_scenes) world.set_scene_map(game_scene_map());
}

}  // namespace r20::test
