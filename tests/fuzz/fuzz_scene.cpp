// Feeds arbitrary bytes to the scene loader as a scene file: it must load or throw SceneError,
// never crash, hang or leak.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/loader.h"

using namespace r20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("r20-fuzz-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(d / "data");
    // A prefab and an include the input may name.
    std::ofstream(d / "p.json") << R"({"name": "P", "id": "r", "components": [{"type": "BoxCollider"}]})";
    std::ofstream(d / "inc.json") << R"({"objects": [{"name": "I", "id": "i"}]})";
    return d;
  }();
  std::ofstream(dir / "s.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                        static_cast<std::streamsize>(size));
  LaunchOptions o;
  o.assets_dir = dir;
  o.data_dir = dir / "data";
  o.load_first_scene = false;
  World world(game_registry(), std::move(o));
  install_physics(world);
  try {
    load_scene_file(world, dir / "s.json");
    for (int i = 0; i < 3; ++i) world.frame(1.0 / 60.0);
  } catch (const SceneError&) {
  }
  return 0;
}
