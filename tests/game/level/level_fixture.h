#pragma once
// A small gameplay scene for the level scripts' tests: three stand-in vehicles tagged "Player"
// (boxes with rigid bodies), the level manager with twenty empty groups and start markers, the
// HUD controller with its cameras and controls, the labels and the panels, and one finish line.
// Written as JSON so the tests also check the scripts' field names.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "tests/helpers/launch.h"

namespace r20 {
class Collider;
}

namespace r20::test {

struct LevelSceneSetup {
  LevelSceneSetup(int level_ = 1, int vehicle_ = 0) : level(level_), vehicle(vehicle_) {}
  LevelSceneSetup& scene_values(float time, int chk) { scene_time = time, scene_chk = chk; return *this; }
  LevelSceneSetup& leftover(int chk) { leftover_chk = chk; return *this; }
  LevelSceneSetup& with(std::string objects) { extra = std::move(objects); return *this; }

  int level;                // stored under "Levels" before the scene starts
  int vehicle;              // Main_Menu::Car_Count
  float scene_time = 60.0f; // the level manager's `time` as the scene gives it
  int scene_chk = 2;        // and its `chk`
  int leftover_chk = 0;     // "chk" as an earlier run left it
  std::string extra;        // more objects, JSON, appended to the scene's list
};

class LevelScene {
 public:
  explicit LevelScene(LevelSceneSetup setup = {});
  World& w() { return launch_.world(); }
  Launch& launch() { return launch_; }
  SceneObject& get(const std::string& name);  // active or not
  bool active(const std::string& name) { return get(name).active_in_hierarchy(); }
  std::string label(const std::string& name);  // a Text's text
  Collider& collider(const std::string& name);
  // The vehicle in use enters `trigger`'s object (as physics reports it).
  void enter(const std::string& trigger, const std::string& vehicle = "Vehicle0");
  bool kinematic(const std::string& vehicle);
  // Frames until `s` more seconds of game time have passed (at most `max_frames`).
  void game_seconds(double s, int max_frames = 100000);

 private:
  struct TempDir {
    std::filesystem::path path;
    ~TempDir();
  };
  TempDir assets_;  // outlives the launch that reads it
  Launch launch_;
};

}  // namespace r20::test
