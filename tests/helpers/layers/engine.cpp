// The engine's tests: engine types only, and no game scenes to load.
#include <stdexcept>

#include "engine/core/registry.h"
#include "engine/register_engine.h"
#include "tests/helpers/launch.h"

namespace r20::test {

const Registry& layer_registry() {
  static const Registry reg = [] {
    Registry r;
    register_engine_types(r);
    return r;
  }();
  return reg;
}

void set_up_layer(World&, const LaunchSetup& setup) {
  if (setup.game_scenes) throw std::logic_error("the game's scene map is not part of the engine's tests");
}

}  // namespace r20::test
