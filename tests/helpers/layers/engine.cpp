// The engine's tests: engine types only, and no game scenes to load.
#include <stdexcept>

#include "engine/register_engine.h"
#include "tests/helpers/launch.h"

namespace r20::test {

void add_layer_types(Registry& r) { register_engine_types(r); }

void set_up_layer(World&, const LaunchSetup& setup) {
  if (setup.game_scenes) throw std::logic_error("the game's scene map is not part of the engine's tests");
}

}  // namespace r20::test
