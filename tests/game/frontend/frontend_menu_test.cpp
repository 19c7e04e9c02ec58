// The main menu as a player meets it: the real start-up and menu scenes, panels, sound, links
// and the delayed level load.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/Main_Menu.h"
#include "packages/ads/ad_screen.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace r20 {
namespace {

using test::MenuLaunch;

// Plays the real start-up and menu scenes the way a player would, checking timing, panels, sound,
// links and level loads. Apart from the cold launch, each test begins with a MenuLaunch already in
// the menu, then clicks buttons or calls Main_Menu handlers and reads back the world. Scene loads
// are delayed, so tests step to just before the due time and then past it. A reloaded menu needs
// one more frame before its panels are checked.
TEST(FrontendMenu, AColdLaunchReachesTheMenuAt4SecondsWithItsMusic) {
  test::Launch l(test::game_launch());
  // Stops one frame short of 4 seconds at 60 frames a second, so the next single frame must be the
  // one that opens the menu.
  l.seconds(4.0 - 1.0 / 60);
  EXPECT_EQ(l->scene_index(), 0);
  l.frames(1);
  EXPECT_EQ(l->scene_index(), 1);
  l.seconds(3.0);  // past the start-up scene's own 6 s load, which went with its scene
  // Two loads are the start-up scene and the menu. A third would mean the start-up scene's own
  // timer had outlived it.
  EXPECT_EQ(l->scene_loads(), 2);
  SoundManager* sm = SoundManager::Instance();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->musicAudioSource->describe(), "clip=menu_music playing=true mute=false volume=1");
  EXPECT_FLOAT_EQ(l->time_scale(), 1.0f);
  EXPECT_EQ(l->find_component<Main_Menu>()->txt->text, "0");
}

TEST(FrontendMenu, PanelsFollowTheHandlers) {
  struct Case {
    const char* click;
    const char* shown;
    const char* hidden;
  };
  // One walk through the panel graph, control by control.
  const Case walk[] = {
      {"PlayButton", "VehicleSelection", "MainPanel"},
      {"VehicleBackButton", "MainPanel", "VehicleSelection"},
      {"PlayButton", "VehicleSelection", "MainPanel"},
      {"SelectVehicleButton", "LevelsPage1", "VehicleSelection"},
      {"NextLevelsButton", "LevelsPage2", "LevelsPage1"},
      {"LevelsPrevButton", "LevelsPage1", "LevelsPage2"},
      {"LevelsBackButton", "MainPanel", "LevelsPage1"},
      {"QuitButton", "QuitPanel", "MainPanel"},
      {"QuitNoButton", "MainPanel", "QuitPanel"},
      {"MoreGamesButton", "PromoPanel", "LoadingPanel"},
      {"PromoCloseButton", "MainPanel", "PromoPanel"},
  };
  MenuLaunch m;
  // The rows share one launch and depend on their order, since click() fails on a button that the
  // previous step did not leave active.
  for (const Case& c : walk) {
    m.click(c.click);
    EXPECT_TRUE(m.active(c.shown)) << c.click;
    EXPECT_FALSE(m.active(c.hidden)) << c.click;
  }
  m.click("PlayButton");
  m.click("SelectVehicleButton");
  m.click("NextLevelsButton");
  m.click("Levels2BackButton");
  EXPECT_TRUE(m.active("MainPanel"));
  EXPECT_FALSE(m.active("LevelsPage2"));
  // The walk opened the quit panel and answered no, which must not count as a request to quit.
  EXPECT_FALSE(m.world().quit_requested());
}

TEST(FrontendMenu, ALevelButtonLoadsTheGameplaySceneTwoSecondsLater) {
  // A time scale of 0 stands for a paused game. Choosing a level must set it back to 1, and the
  // load must still come after 2 seconds.
  for (float scale_before : {1.0f, 0.0f}) {
    MenuLaunch m;
    m.seconds(3.0);  // a video ad is ready by now
    m.world().set_time_scale(scale_before);
    // Queries made before the click are counted first, so the check below measures only the one
    // this load adds.
    const int asked = AdScreen::of(m.world()).readyQueries;
    m.click("PlayButton");
    m.click("SelectVehicleButton");
    m.click("Level5");
    EXPECT_EQ(m.prefs("Levels"), 5);
    EXPECT_TRUE(m.active("LoadingPanel"));
    EXPECT_FALSE(m.active("LevelsPage1"));
    EXPECT_FLOAT_EQ(m.world().time_scale(), 1.0f);
    // Long enough to pass the ad request at 1 s but not the load at 2 s, which the last 0.1 s
    // brings.
    m.seconds(1.9);
    EXPECT_EQ(m.world().scene_index(), 1) << scale_before;
    EXPECT_EQ(AdScreen::of(m.world()).readyQueries, asked + 1) << "one video ad request, at 1 s";
    EXPECT_EQ(AdScreen::of(m.world()).shows, 1);
    m.seconds(0.1);
    EXPECT_EQ(m.world().scene_index(), 2) << scale_before;
  }
}

TEST(FrontendMenu, NextOpensTheLevelListOnce) {
  MenuLaunch m;
  m.set_prefs("ClickNext", 1);
  m.script<Main_Menu>().Load_Active();
  m.seconds(2.0);
  EXPECT_EQ(m.world().scene_loads(), 3);
  m.frames(1);  // the reloaded menu starts before its first frame
  EXPECT_TRUE(m.active("LevelsPage1"));
  EXPECT_FALSE(m.active("MainPanel"));
  // The flag is used up by the reload that honours it, so the second reload below opens on the
  // main panel.
  EXPECT_EQ(m.prefs("ClickNext"), 0);
  m.script<Main_Menu>().Load_Active();
  m.seconds(2.0);
  m.frames(1);
  EXPECT_TRUE(m.active("MainPanel"));
  EXPECT_FALSE(m.active("LevelsPage1"));
}

TEST(FrontendMenu, SoundOffOutlivesAMenuReload) {
  MenuLaunch m;
  m.click("SoundOffButton");
  EXPECT_FLOAT_EQ(m.world().master_volume(), 0.0f);
  EXPECT_FALSE(m.active("SoundOffButton"));
  EXPECT_TRUE(m.active("SoundOnButton"));
  m.script<Main_Menu>().Load_Active();
  EXPECT_TRUE(m.active("LoadingPanel"));
  // At 60 frames a second, 119 frames are one short of 2 seconds, so the load must come on exactly
  // the 120th.
  m.frames(119);
  EXPECT_EQ(m.world().scene_loads(), 2);
  m.frames(1);  // 2.0 s
  EXPECT_EQ(m.world().scene_loads(), 3);
  EXPECT_FLOAT_EQ(m.world().master_volume(), 0.0f);
  EXPECT_TRUE(m.active("SoundOffButton")) << "the scene's starting indicator";
  // The reload brought back the off button although the volume is still 0. Clicking it first makes
  // the on button active, which click() requires.
  m.click("SoundOffButton");
  m.click("SoundOnButton");
  EXPECT_FLOAT_EQ(m.world().master_volume(), 1.0f);
}

TEST(FrontendMenu, QuitEndsAtOnceWithoutThePanel) {
  for (const char* how : {"Quit", "yes"}) {
    // Each handler gets its own launch, so the quit request seen is its own.
    MenuLaunch m;
    if (std::string(how) == "Quit") m.script<Main_Menu>().Quit();
    else m.script<Main_Menu>().yes();
    EXPECT_TRUE(m.world().quit_requested()) << how;
    EXPECT_FALSE(m.active("QuitPanel")) << how;
  }
}

TEST(FrontendMenu, LinksComeFromSettings) {
  MenuLaunch m;
  m.click("MoreAppsButton");
  m.click("RateUsButton");
  m.click("PrivacyButton");
  // The @ form names a link held in the settings, while the ftp address is refused. Five requests
  // therefore leave four opened links.
  m.script<Main_Menu>().GameAd("@promo_puzzle");
  m.script<Main_Menu>().GameAd("ftp://example.com/x");
  EXPECT_EQ(m.world().opened_links(),
            (std::vector<std::string>{"https://example.com/route-twenty/more-games",
                                      "https://example.com/route-twenty/store",
                                      "https://example.com/route-twenty/privacy",
                                      "https://example.com/route-twenty/promo/puzzle"}));
  EXPECT_TRUE(m.world().log().contains("refused to open link: ftp://example.com/x"));
}

TEST(FrontendMenu, TheCoinLabelFollowsTheBalanceEveryFrame) {
  MenuLaunch m;
  auto& label = *m.script<Main_Menu>().txt;
  EXPECT_EQ(label.text, "0");
  // Written straight to the saved balance without telling the menu, so only the menu's own
  // per-frame update can change the label.
  m.set_prefs("Secore", 1500);
  m.frames(1);
  EXPECT_EQ(label.text, "1500");
}

}  // namespace
}  // namespace r20
