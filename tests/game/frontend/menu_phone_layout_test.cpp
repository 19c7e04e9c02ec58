// The menu's panels on the desktop and held upright on a phone: the desktop keeps the layout as
// written, and upright every control the player can press is on the screen, big enough for a
// finger (the panel's main action bigger still), clear of the other controls, and no lettering
// runs into other lettering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/frontend/frontend_fixture.h"
#include "tests/game/frontend/phone_layout.h"

namespace r20::test {
namespace {

// Each panel as the player reaches it, by the controls they press from the main menu, and the
// controls on it that a thumb goes for first.
struct PanelPath {
  const char* panel;
  std::vector<const char*> clicks;
  std::vector<std::string> main;
};
std::vector<std::string> level_cells(int first) {
  std::vector<std::string> out;
  for (int i = first; i < first + 10; ++i) out.push_back("Level" + std::to_string(i));
  return out;
}
const std::vector<PanelPath>& panels() {
  static const std::vector<PanelPath> list = {
      {"main menu", {}, {"PlayButton"}},
      {"vehicle browser", {"PlayButton"}, {"SelectVehicleButton"}},
      {"vehicle browser, a bike for sale", {"PlayButton", "NextCar"}, {"BuyV2Button"}},
      {"not enough coins", {"PlayButton", "NextCar", "BuyV2Button"}, {"LowCoinsCloseButton"}},
      {"the shop, a bike for sale", {"PlayButton", "ShopNext"}, {"SelectVehicleButton"}},
      {"the shop, not enough coins", {"PlayButton", "ShopNext", "ShopBuy2"}, {"SelectVehicleButton"}},
      {"level list page 1", {"PlayButton", "SelectVehicleButton"}, level_cells(1)},
      {"level list page 2", {"PlayButton", "SelectVehicleButton", "NextLevelsButton"}, level_cells(11)},
      {"partner games", {"PlayButton", "SelectVehicleButton", "PartnerGamesButton"}, {}},
      {"settings", {"SettingsButton"}, {"SettingsBack"}},
      {"more games", {"MoreGamesButton"}, {}},
      {"leave the game?", {"QuitButton"}, {}},
  };
  return list;
}

TEST(MenuPhoneLayout, TheDesktopKeepsTheLayoutAsWritten) {
  for (const PanelPath& p : panels()) {
    SCOPED_TRACE(p.panel);
    MenuLaunch m;
    for (const char* c : p.clicks) m.click(c);
    m.frames(2);
    expect_plain_desktop_layout(m.world());
  }
}

TEST(MenuPhoneLayout, UprightEveryControlIsOnScreenFingerSizedAndClear) {
  // A 360 x 800 phone draws everything at 0.5 of the reference where a 390 x 844 one draws at
  // 0.54: the same layout, so the same needs scaled by that.
  const UprightNeeds phones[] = {{390, 844, 40, 32, {}}, {360, 800, 40 * 0.923f, 32 * 0.923f, {}}};
  for (const PanelPath& p : panels()) {
    SCOPED_TRACE(p.panel);
    MenuLaunch m;
    for (const char* c : p.clicks) m.click(c);
    m.frames(2);
    for (UprightNeeds n : phones) {
      SCOPED_TRACE(std::to_string(n.width) + " wide");
      n.main.insert(p.main.begin(), p.main.end());
      expect_upright_fit(m.world(), n);
    }
  }
}

}  // namespace
}  // namespace r20::test
