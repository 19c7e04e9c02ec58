#pragma once
// A launch of the game for tests: fresh class-wide values, an empty prefs store in a temporary
// folder, the silent audio backend, and either the real assets or a folder of the test's own.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"

namespace r20 {
class Registry;
}

namespace r20::test {

std::filesystem::path temp_dir(const std::string& prefix);
std::filesystem::path real_assets();  // the game's assets/ folder

struct LaunchSetup {
  std::filesystem::path assets;    // empty: real_assets()
  std::filesystem::path data_dir;  // empty: a fresh temporary folder
  bool load_first_scene = false;
  bool physics = true;
  bool game_scenes = false;        // install the game's scene map (start-up, menu, gameplay)
};

// Each test program is one layer of the game and launches with that layer's types only: an
// engine test cannot reach a game script by accident. The layer's file
// (tests/helpers/layers/<layer>.cpp) names its types and what a launch adds to a new world (the
// game's scene map needs the game layer).
const Registry& layer_registry();
void add_layer_types(Registry& registry);
void set_up_layer(World& world, const LaunchSetup& setup);

class Launch {
 public:
  explicit Launch(LaunchSetup setup = {});
  ~Launch();
  World& world() { return *world_; }
  World* operator->() { return world_.get(); }
  SilentAudio& audio();  // the silent backend every test launch uses
  const std::filesystem::path& data_dir() const { return data_dir_; }

  void frames(int n);          // n frames of 1/60 s
  void seconds(double s);      // frames until s seconds of real time have passed
  // Writes a JSON file under the test's own assets folder (made on first use).
  std::filesystem::path write_asset(const std::string& rel, const std::string& text);

 private:
  std::filesystem::path data_dir_;
  bool own_data_ = false;
  std::unique_ptr<World> world_;
};

// A second launch on the same saves, as a player restarting the game would get.
std::unique_ptr<Launch> relaunch(const Launch& previous, LaunchSetup setup = {});

}  // namespace r20::test
