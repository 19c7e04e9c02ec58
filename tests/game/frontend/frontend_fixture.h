#pragma once
// A player's launch that has reached the main menu: the real start-up and menu scenes, with
// "Scene1" pointed at a small gameplay stand-in (a painted vehicle body), so the menu's tests
// can follow a level load without the full gameplay scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/shell/scenes.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"
#include "tests/helpers/launch.h"

namespace r20::test {

inline const char* kGameplayStandIn = R"({
  "objects": [
    {"name": "GameplayStandIn", "children": [
      {"name": "PlayerBody", "components": [
        {"type": "MeshRenderer", "mesh": "box", "material": "bus_paint"},
        {"type": "ChangeColorInGame"}]}]}
  ]
})";

// The real scenes from build index 0, on the saves in `data` (empty: a fresh install).
inline LaunchSetup game_launch(std::filesystem::path data = {}, bool load_first_scene = true) {
  LaunchSetup s;
  s.data_dir = std::move(data);
  s.load_first_scene = load_first_scene;
  s.game_scenes = true;
  return s;
}

class MenuLaunch {
 public:
  // `data`: an earlier launch's saves (empty: a fresh install).
  explicit MenuLaunch(std::filesystem::path data = {}) : fixtures_(temp_dir("menu-fixtures")) {
    std::ofstream(fixtures_ / "gameplay.json") << kGameplayStandIn;
    launch_ = std::make_unique<Launch>(game_launch(data));
    auto map = game_scene_map();
    for (auto& e : map)
      if (e.name == "Scene1") e.file = (fixtures_ / "gameplay.json").string();  // absolute: wins over assets/
    world().set_scene_map(map);
    launch_->seconds(4.0);  // the start-up timer opens the menu...
    launch_->frames(1);     // ...which starts before its first frame
  }
  ~MenuLaunch() {
    launch_.reset();
    std::filesystem::remove_all(fixtures_);
  }

  Launch& launch() { return *launch_; }
  World& world() { return launch_->world(); }
  void frames(int n) { launch_->frames(n); }
  void seconds(double s) { launch_->seconds(s); }

  SceneObject& object(const std::string& name) {
    SceneObject* o = world().find_any(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  bool active(const std::string& name) { return object(name).active_in_hierarchy(); }
  template <class T>
  T& script() {
    T* t = world().find_component<T>();
    if (!t) throw std::runtime_error("no script " + std::string(T::kTypeName));
    return *t;
  }
  // As the console's click: pointer down, up, click on an active button.
  void click(const std::string& name) {
    SceneObject* o = world().find(name);
    Button* b = o ? o->get_component<Button>() : nullptr;
    ASSERT_TRUE(b && b->live()) << "no active button " << name;
    b->pointer_down();
    b->pointer_up();
    b->click();
  }
  int prefs(const std::string& key) { return world().prefs().get_int(key); }
  void set_prefs(const std::string& key, int v) { world().prefs().set_int(key, v); }

 private:
  std::filesystem::path fixtures_;
  std::unique_ptr<Launch> launch_;
};

}  // namespace r20::test
