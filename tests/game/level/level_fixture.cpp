/*
 * Builds a whole level as JSON text, loads it into a fresh launch and gives tests short ways to
 * reach into the result. The constructor stores the chosen vehicle and the preferences, then
 * writes the scene into a temporary asset directory and loads it, so the level starts from those
 * values. Objects are found by name, trigger entries are delivered by calling the handlers
 * directly, and time is advanced frame by frame against the game clock.
 */
#include "tests/game/level/level_fixture.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/loader.h"
#include "engine/ui/widgets.h"
#include "game/frontend/Main_Menu.h"

namespace r20::test {

namespace {

// Gravity is off, so the vehicles stay at height 50 until something moves them. All three start at
// the same spot and differ only in id and name.
std::string vehicle(int i) {
  const std::string n = std::to_string(i);
  return R"({"id": "veh)" + n + R"(", "name": "Vehicle)" + n + R"(", "tag": "Player", "position": [0, 50, 0],
    "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider", "size": [2, 1, 4]}]})";
}

std::string empty(const std::string& id, const std::string& name, bool active = true) {
  return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + "}";
}

// The text starts as "-", so a label that reads as a number has been written to since loading.
std::string label(const std::string& id, const std::string& name) {
  return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "components": [{"type": "UiRect"}, {"type": "Text", "text": "-"}]})";
}

// The loop prepares three pieces per level. For 3 they are the inactive group L3, the marker RL3
// at (3, 1, 30) turned by 15 degrees, and the manager fields that point to both by id.
std::string scene_text(const LevelSceneSetup& s) {
  std::string groups, markers, fields;
  for (int i = 1; i <= 20; ++i) {
    const std::string n = std::to_string(i);
    groups += empty("L" + n, "L" + n, false) + ",\n";
    markers += R"({"id": "RL)" + n + R"(", "name": "RL)" + n + R"(", "position": [)" + n + R"(, 1, )" +
               std::to_string(i * 10) + R"(], "rotation": [0, )" + std::to_string(i * 5) + R"(, 0]},)" + "\n";
    fields += R"("L)" + n + R"(": "#L)" + n + R"(", "RL)" + n + R"(": "#RL)" + n + R"(", )";
  }
  // The pieces from the loop end in commas and must be followed by more entries. `extra` goes last
  // with a comma put before it, so it must be a comma-separated list of objects without a trailing
  // comma.
  return R"({"objects": [
    {"id": "vehicles", "name": "Vehicles", "children": [)" + vehicle(0) + "," + vehicle(1) + "," + vehicle(2) + R"(]},
    )" + groups + markers +
         empty("intro_cam", "IntroCamera", false) + "," + empty("drive_cam", "DriveCamera") + "," +
         empty("controls", "DrivingControls") + "," + empty("countdown", "Countdown", false) + "," +
         empty("tutorial", "TutorialPanel", false) + "," + empty("pause", "PausePanel", false) + "," +
         empty("timeout", "TimeOutPanel", false) + "," + empty("complete", "CompletePanel", false) + "," +
         empty("cpfail", "CheckpointFailPanel", false) + "," + empty("missed", "MissedCheckpointText", false) + "," +
         empty("fx", "Celebration", false) + "," + empty("fcam", "FinishCamera", false) + "," +
         label("time", "TimeLabel") + "," + label("left", "CheckpointsLeft") + "," + label("total", "CheckpointsTotal") + R"(,
    {"id": "finish", "name": "FinishLine", "position": [0, 0, 500], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [10, 4, 2]},
      {"type": "AudioSource"},
      {"type": "LevelComplete", "complete": "#complete", "particals": "#fx", "completesound": "#finish",
       "bike": "#vehicles", "DRV_CAMERA": "#drive_cam", "ANIMATION_CAMERA": "#fcam",
       "CheckMissedText": "#missed", "LevelFailedPenal": "#cpfail"}]},
    {"name": "LevelManager", "components": [{"type": "Level_Manager", )" + fields +
         R"("FailPenal": "#timeout", "Timertext": "#time", "Tchk": "#total", "Rchk": "#left", "time": )" +
         std::to_string(s.scene_time) + R"(, "chk": )" + std::to_string(s.scene_chk) + R"(, "totalchk": )" +
         std::to_string(s.scene_chk) + R"(, "taturial": "#tutorial", "trucks": ["#veh0", "#veh1", "#veh2"]}]},
    {"name": "GameUI", "components": [{"type": "Game_UI", "Pause_penal": "#pause", "drvbutton": "#controls",
      "Animation_Camera": "#intro_cam", "drvMain_Camera": "#drive_cam", "count_dounAnimation": "#countdown"}]})" +
         (s.extra.empty() ? "" : ",\n" + s.extra) + "\n]}";
}

}  // namespace

LevelScene::TempDir::~TempDir() { std::filesystem::remove_all(path); }

// `launch_` is built from `assets_.path`, so `assets_` has to be declared first in the class.
// Destruction then runs in reverse, and the directory is deleted after the launch is gone.
LevelScene::LevelScene(LevelSceneSetup setup)
    : assets_{temp_dir("level-assets")}, launch_(LaunchSetup{assets_.path, {}, false, true, false}) {
  // `Car_Count` is static and would carry over from an earlier test, so it is set for every scene.
  Main_Menu::Car_Count = setup.vehicle;
  w().prefs().set_int("Levels", setup.level);
  w().prefs().set_int("chk", setup.leftover_chk);
  const auto file = launch_.write_asset("scenes/level_test.json", scene_text(setup));
  load_scene_file(w(), file);
}

// A misspelt name throws with that name in the message, where a null pointer would crash the whole
// test run.
SceneObject& LevelScene::get(const std::string& name) {
  SceneObject* o = w().find_any(name);
  if (!o) throw std::runtime_error("no object " + name);
  return *o;
}

std::string LevelScene::label(const std::string& name) { return get(name).get_component<Text>()->text; }

Collider& LevelScene::collider(const std::string& name) { return *get(name).get_component<Collider>(); }

// Calls the handler of every `Behaviour` on the trigger without a physics step, so the two objects
// need not overlap and the effects can be checked before any frame runs.
void LevelScene::enter(const std::string& trigger, const std::string& vehicle) {
  Collider& other = collider(vehicle);
  for (const auto& c : get(trigger).components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->on_trigger_enter(other);
}

bool LevelScene::kinematic(const std::string& vehicle) { return get(vehicle).get_component<RigidBody>()->is_kinematic(); }

// The end is measured on the game clock, so half speed takes twice the frames: 1 s is 60 frames at
// scale 1 and 120 at 0.5. At scale 0 the clock never gets there and `max_frames` ends the loop.
// The small margin keeps rounding from adding an extra frame.
void LevelScene::game_seconds(double s, int max_frames) {
  const double end = w().game_time() + s;
  for (int i = 0; i < max_frames && w().game_time() + 1e-6 < end; ++i) w().frame(1.0 / 60.0);
}

}  // namespace r20::test
