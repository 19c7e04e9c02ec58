// The gameplay scene's screens on the desktop and held upright on a phone: the intro, driving
// (bus and motorbike), the tips, a missed checkpoint, pause and its settings, completion and
// each failure panel.
// The desktop keeps the layout as written; upright every control the player can press is on
// the screen, finger-sized (the panel's main actions bigger), clear of the others, and the
// level's name, the time and checkpoint strip and every other lettering stay apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/scene/loader.h"
#include "engine/ui/screen.h"
#include "game/frontend/Main_Menu.h"
#include "packages/ads/ad_screen.h"
#include "tests/game/frontend/phone_layout.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

// A screen as the player meets it: these objects shown, those hidden, on top of the level as it
// stands two frames after loading (the intro running).
struct Screenful {
  const char* name;
  std::vector<const char*> show, hide;
  std::vector<std::string> main;
};

const std::vector<Screenful>& screens() {
  static const std::vector<Screenful> list = {
      {"intro", {"Countdown", "TutorialPanel"}, {}, {}},
      {"driving", {"DrivingControls"}, {"Countdown", "TutorialPanel"}, {"SteerLeft", "SteerRight", "Brake", "Accelerate"}},
      {"driving with tips", {"DrivingControls", "TutorialTipsPanel"}, {"Countdown", "TutorialPanel"}, {"Accelerate"}},
      {"missed checkpoint", {"DrivingControls", "MissedCheckpointText"}, {"Countdown", "TutorialPanel"}, {}},
      {"rewinding", {"DrivingControls", "RewindEffect"}, {"Countdown", "TutorialPanel"}, {}},
      {"pause", {"PausePanel"}, {}, {"PauseResume", "PauseReplay", "PauseHome"}},
      {"settings from the pause panel", {"PausePanel", "SettingsPanel"}, {}, {"SettingsBack"}},
      {"level complete", {"CompletePanel"}, {}, {"CompleteNext", "CompleteReplay", "CompleteHome"}},
      {"time up", {"TimeOutPanel"}, {}, {"TimeOutReplay", "TimeOutHome"}},
      {"checkpoint missed", {"CheckpointFailPanel"}, {}, {"CheckpointFailReplay", "CheckpointFailHome"}},
      {"crashed", {"FailPanel"}, {}, {"FailReplay", "FailHome"}},
      {"stuck in the mud", {"MudPanel"}, {}, {"MudReplay", "MudHome"}},
      // The advertisement over a panel: its close button is the one control left.
      {"advertisement", {"FailPanel", "Advertisement"}, {}, {}},
  };
  return list;
}

// Level 1 of the real gameplay scene with the given vehicle.
class GameplayScreens {
 public:
  explicit GameplayScreens(int vehicle) {
    Main_Menu::Car_Count = vehicle;
    World& w = launch_.world();
    w.prefs().set_int("Levels", 1);
    Screen::of(w).touched = true;  // played by touch: the driving buttons show
    load_scene_file(w, w.assets_dir() / "scenes/gameplay.json");
    AdScreen::of(w);  // the advertisement's overlay, as the start-up scene's ad services make it
    launch_.frames(2);
  }
  World& world() { return launch_.world(); }
  // Shows the screen; the returned guard puts everything back as it was.
  struct Shown {
    std::vector<std::pair<SceneObject*, bool>> was;
    ~Shown() {
      for (auto it = was.rbegin(); it != was.rend(); ++it) it->first->set_active(it->second);
    }
  };
  void show(const Screenful& s, Shown& guard) {
    auto set = [&](const char* name, bool on) {
      SceneObject* o = world().find_any(name);
      ASSERT_NE(o, nullptr) << name;
      guard.was.emplace_back(o, o->active_self());
      o->set_active(on);
    };
    for (const char* n : s.show) set(n, true);
    for (const char* n : s.hide) set(n, false);
  }

 private:
  Launch launch_;
};

TEST(LevelPhoneLayout, TheDesktopKeepsTheLayoutAsWritten) {
  for (int vehicle : {0, 1}) {
    GameplayScreens g(vehicle);
    for (const Screenful& s : screens()) {
      SCOPED_TRACE(std::string(s.name) + ", vehicle " + std::to_string(vehicle));
      GameplayScreens::Shown guard;
      g.show(s, guard);
      expect_plain_desktop_layout(g.world());
    }
  }
}

TEST(LevelPhoneLayout, UprightEveryControlIsOnScreenFingerSizedAndClear) {
  const UprightNeeds phones[] = {{390, 844, 40, 32, {}}, {360, 800, 40 * 0.923f, 32 * 0.923f, {}}};
  for (int vehicle : {0, 1}) {
    GameplayScreens g(vehicle);
    ASSERT_TRUE(g.world().find("LevelName")) << "level 1's name is on the screen";
    for (const Screenful& s : screens()) {
      SCOPED_TRACE(std::string(s.name) + ", vehicle " + std::to_string(vehicle));
      GameplayScreens::Shown guard;
      g.show(s, guard);
      for (UprightNeeds n : phones) {
        SCOPED_TRACE(std::to_string(n.width) + " wide");
        n.main.insert(s.main.begin(), s.main.end());
        if (vehicle == 1 && std::string(s.name).rfind("driving", 0) == 0) n.main.insert("ChangeView1");
        expect_upright_fit(g.world(), n);
      }
    }
  }
}

}  // namespace
}  // namespace r20::test
