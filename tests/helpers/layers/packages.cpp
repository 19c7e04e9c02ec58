// The packages' tests: engine and package types, and no game scenes to load.
#include <stdexcept>

#include "engine/register_engine.h"
#include "packages/register_packages.h"
#include "tests/helpers/launch.h"

namespace r20::test {

void add_layer_types(Registry& r) {
  register_engine_types(r);
  register_package_types(r);
}

void set_up_layer(World&, const LaunchSetup& setup) {
  if (setup.game_scenes) throw std::logic_error("the game's scene map is not part of the packages' tests");
}

}  // namespace r20::test
