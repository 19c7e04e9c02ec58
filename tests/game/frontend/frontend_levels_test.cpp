// The level list's lock state: the real menu's lock remover, and the two helper scripts on
// small rigs of their own.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/scene/loader.h"
#include "engine/ui/widgets.h"
#include "game/frontend/LOCKMANAGERSCRIPT.h"
#include "game/frontend/LevelHandler.h"
#include "game/frontend/Main_Menu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace r20 {
namespace {

using test::MenuLaunch;

// Checks which levels the player can open, as worked out from saved numbers by three scripts: the
// real menu's lock remover, LOCKMANAGERSCRIPT and LevelHandler. Each test stores its number before
// the script under test runs, then triggers the script by showing the list, calling its handler or
// adopting its object. The results are read from the active flags of locks and buttons, or from
// whether a button is interactable.
TEST(FrontendLevels, LocksFollowTheHighestCompletedLevel) {
  struct Case {
    int status_before, unlock;
    int status_after;
    int open;  // levels 1..open without a lock
  };
  // UnlockStatus ends as the larger of the two saved numbers, and one level beyond it is open, up
  // to 20. So 9 and 4 give status 9 with levels 1 to 10 open, and 20 still gives 20.
  const Case cases[] = {
      {0, 0, 0, 1}, {0, 1, 1, 2}, {9, 4, 9, 10}, {7, 3, 7, 8}, {5, 5, 5, 6}, {0, 19, 19, 20}, {0, 20, 20, 20},
  };
  for (const Case& c : cases) {
    MenuLaunch m;
    m.set_prefs("UnlockStatus", c.status_before);
    m.set_prefs("Unlock", c.unlock);
    m.click("PlayButton");
    m.click("SelectVehicleButton");  // the list is created when first shown
    EXPECT_EQ(m.prefs("UnlockStatus"), c.status_after) << c.unlock;
    for (int level = 1; level <= 20; ++level)
      EXPECT_EQ(m.object("Lock" + std::to_string(level)).active_self(), level > c.open)
          << "Unlock " << c.unlock << ", level " << level;
  }
}

TEST(FrontendLevels, CompletedLevelsOpenTheNextAcrossRuns) {
  const auto saves = test::temp_dir("level-saves");
  {
    MenuLaunch m(saves);
    m.set_prefs("Unlock", 9);  // as the finish line of level 9 leaves it
    m.click("PlayButton");
    m.click("SelectVehicleButton");
  }
  {
    MenuLaunch m(saves);
    m.set_prefs("Unlock", 4);  // then level 4 is completed again
    m.script<Main_Menu>().Selectcehical();
    // The larger number wins again: replaying level 4 leaves the status at 9, so level 10 stays
    // open and 11 locked.
    EXPECT_EQ(m.prefs("UnlockStatus"), 9);
    EXPECT_FALSE(m.object("Lock10").active_self());
    EXPECT_TRUE(m.object("Lock11").active_self());
  }
  std::filesystem::remove_all(saves);
}

// An inactive level list whose ten buttons start hidden and ten locks shown, wired by a scene file.
struct LockRig {
  test::Launch l;
  std::filesystem::path dir = test::temp_dir("lock-rig");
  SceneObject* host = nullptr;
  LOCKMANAGERSCRIPT* lm = nullptr;
  std::vector<SceneObject*> buttons, locks;

  explicit LockRig(int saved_unlock) {
    // Stored before the scene loads. This key is the lower-case "unlock", not the "Unlock" that
    // the real menu reads.
    l->prefs().set_int("unlock", saved_unlock);
    std::string fields, children;
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      // Each field points at a child by its id, so b3 holds "#b3". The leading comma is right even
      // for the first, as these follow the type entry.
      fields += ", \"b" + n + "\": \"#b" + n + "\", \"lock" + n + "\": \"#lock" + n + "\"";
      children += std::string(i > 1 ? ", " : "") + "{\"id\": \"b" + n + "\", \"name\": \"b" + n +
                  "\", \"active\": false}, {\"id\": \"lock" + n + "\", \"name\": \"lock" + n + "\"}";
    }
    std::ofstream(dir / "list.json") << "{\"objects\": [{\"name\": \"LevelList\", \"active\": false, "
                                        "\"components\": [{\"type\": \"LOCKMANAGERSCRIPT\"" << fields
                                     << "}], \"children\": [" << children << "]}]}";
    load_scene_file(l.world(), dir / "list.json");
    // The list starts inactive, so it takes find_any. The script does its work when a test
    // activates the host.
    host = l->find_any("LevelList");
    lm = host->get_component<LOCKMANAGERSCRIPT>();
    for (int i = 1; i <= 10; ++i) {
      buttons.push_back(l->find_any("b" + std::to_string(i)));
      locks.push_back(l->find_any("lock" + std::to_string(i)));
    }
  }
  ~LockRig() { std::filesystem::remove_all(dir); }
  // Levels whose button shows and whose lock is hidden.
  std::vector<int> open() const {
    std::vector<int> out;
    for (int i = 0; i < 10; ++i)
      if (buttons[i]->active_self() && !locks[i]->active_self()) out.push_back(i + 1);
    return out;
  }
};

TEST(FrontendLevels, TheTenButtonLockManagerOpensLevelsTwoToV) {
  struct Case {
    int saved;
    std::vector<int> open;
  };
  // A saved V from 2 to 10 opens levels 2 to V, so 3 opens 2 and 3. Values outside that range open
  // nothing.
  const Case cases[] = {{0, {}}, {1, {}}, {2, {2}}, {3, {2, 3}}, {10, {2, 3, 4, 5, 6, 7, 8, 9, 10}}, {11, {}}, {-4, {}}};
  for (const Case& c : cases) {
    LockRig r(c.saved);
    r.host->set_active(true);
    EXPECT_EQ(r.open(), c.open) << c.saved;
    EXPECT_FALSE(r.buttons[0]->active_self()) << "level 1 is left as the scene has it";
  }
  LockRig r(0);
  r.host->set_active(true);
  r.lm->unlocklevel5();
  EXPECT_EQ(r.open(), (std::vector<int>{2, 3, 4, 5}));
  // Calling it again must change nothing.
  r.lm->unlocklevel5();
  EXPECT_EQ(r.open(), (std::vector<int>{2, 3, 4, 5}));
}

TEST(FrontendLevels, TheButtonEnablerMakesButtonsUpToCountClickable) {
  struct Case {
    int count;
    int clickable;
  };
  // The first count + 1 buttons become clickable, held between 0 and 5: 2 gives 3, -1 gives none
  // and 50 gives all five.
  const Case cases[] = {{0, 1}, {2, 3}, {-1, 0}, {50, 5}};
  for (const Case& c : cases) {
    test::Launch l;
    l->prefs().set_int("count", c.count);
    SceneObject* host = l->create_object("LevelList");
    auto* lh = host->add_component<LevelHandler>();
    std::vector<Button*> buttons;
    for (int i = 0; i < 5; ++i) {
      buttons.push_back(l->create_object("Level" + std::to_string(i + 1), host)->add_component<Button>());
      // Starts switched off, so a clickable button below is the script's doing.
      buttons.back()->interactable = false;
      lh->lvl.push_back(buttons.back());
    }
    // The button list must be complete by now: the results are checked straight after adopt, with
    // no frame in between.
    l->adopt(host);
    EXPECT_EQ(lh->lvlCount, c.count);
    int clickable = 0;
    for (Button* b : buttons) clickable += b->interactable ? 1 : 0;
    EXPECT_EQ(clickable, c.clickable) << c.count;
    // With the total already checked, this shows the clickable buttons are the first ones, without
    // gaps.
    for (int i = 0; i < clickable; ++i) EXPECT_TRUE(buttons[i]->interactable) << "in order";
  }
}

}  // namespace
}  // namespace r20
