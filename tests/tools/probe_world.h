// The game's world as the probe programs use it: assets and data folders from the command line,
// no start-up scene, physics and the game's scene map installed.
#pragma once

#include <filesystem>
#include <memory>

#include "app/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/shell/scenes.h"

namespace r20::test {

inline std::unique_ptr<World> probe_world(const char* assets_dir, const char* data_dir) {
  LaunchOptions o;
  o.assets_dir = assets_dir;
  o.data_dir = data_dir;
  o.load_first_scene = false;
  std::filesystem::create_directories(o.data_dir);
  auto world = std::make_unique<World>(game_registry(), std::move(o));
  install_physics(*world);
  world->set_scene_map(game_scene_map());
  return world;
}

}  // namespace r20::test
