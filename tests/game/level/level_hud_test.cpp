// The HUD: the intro, pause and resume (also over slow motion), the panel buttons, the motorbike
// dressing per vehicle index and the tips' words for the on-screen buttons.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/scene/assets.h"
#include "engine/scene/loader.h"
#include "engine/ui/widgets.h"
#include "engine/ui/screen.h"
#include "game/level/Decrease_TimeScale.h"
#include "game/level/Game_UI.h"
#include "tests/game/level/level_fixture.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

Game_UI& hud(LevelScene& s) { return *s.w().find_component<Game_UI>(); }

TEST(Hud, IntroShowsTheIntroCameraThenHandsOverToDriving) {
  LevelScene s(LevelSceneSetup(2));
  EXPECT_FALSE(Game_UI::l);
  EXPECT_TRUE(s.active("IntroCamera"));
  EXPECT_TRUE(s.active("Countdown"));
  EXPECT_FALSE(s.active("DriveCamera"));
  EXPECT_FALSE(s.active("DrivingControls"));
  EXPECT_TRUE(s.w().log().contains("cam1"));
  EXPECT_TRUE(s.w().log().contains("WhaT tHE AHELL"));
  EXPECT_FALSE(s.w().log().contains("cam2"));
  s.game_seconds(5.02);
  EXPECT_TRUE(Game_UI::l);
  EXPECT_FALSE(s.active("IntroCamera"));
  EXPECT_FALSE(s.active("Countdown"));
  EXPECT_TRUE(s.active("DriveCamera"));
  EXPECT_TRUE(s.active("DrivingControls"));
  EXPECT_TRUE(s.w().log().contains("cam2"));
}

TEST(Hud, PauseStretchesTheIntro) {
  LevelScene s(LevelSceneSetup(2));
  s.launch().seconds(1.0);
  hud(s).Pause();
  EXPECT_EQ(s.w().time_scale(), 0.00001f);
  EXPECT_TRUE(s.active("PausePanel"));
  EXPECT_EQ(s.w().master_volume(), 0.0f);
  s.launch().seconds(20.0);  // far longer than the intro, in real time
  EXPECT_FALSE(Game_UI::l);
  hud(s).Resume();
  EXPECT_FALSE(s.active("PausePanel"));
  EXPECT_EQ(s.w().master_volume(), 1.0f);
  s.launch().seconds(3.9);
  EXPECT_FALSE(Game_UI::l);
  s.launch().seconds(0.2);
  EXPECT_TRUE(Game_UI::l);
}

TEST(Hud, PauseAndResumeRestoreExactlyOneAfterSlowMotion) {
  LevelScene s(LevelSceneSetup(1, 0).with(R"({"name": "Zone", "components": [{"type": "Decrease_TimeScale"}]})"));
  s.game_seconds(5.1);
  s.enter("Zone");
  EXPECT_EQ(s.w().time_scale(), 0.5f);
  s.launch().seconds(0.5);
  hud(s).Pause();
  s.launch().seconds(5.0);
  EXPECT_EQ(s.w().time_scale(), 0.00001f);
  hud(s).Resume();
  EXPECT_EQ(s.w().time_scale(), 1.0f);
  s.launch().seconds(2.0);  // the slow motion's own end sets 1 again
  EXPECT_EQ(s.w().time_scale(), 1.0f);
}

TEST(Hud, ButtonsSetVolumeScaleAndTheSavedFlag) {
  LevelScene s(LevelSceneSetup(3));
  s.game_seconds(5.1);
  hud(s).Pause();
  hud(s).Home();
  EXPECT_EQ(s.w().time_scale(), 1.0f);
  EXPECT_EQ(s.w().master_volume(), 1.0f);
  s.w().set_time_scale(0.0f);
  s.w().set_master_volume(0.0f);
  hud(s).Next();
  EXPECT_EQ(s.w().prefs().get_int("ClickNext"), 1);
  EXPECT_EQ(s.w().master_volume(), 1.0f);
  EXPECT_EQ(s.w().time_scale(), 0.0f);  // Next leaves the scale to the menu
  s.w().set_master_volume(0.0f);
  hud(s).Replay();
  EXPECT_EQ(s.w().master_volume(), 1.0f);
  EXPECT_EQ(s.w().time_scale(), 0.0f);
  EXPECT_FALSE(s.w().quit_requested());
  hud(s).Yes();
  EXPECT_TRUE(s.w().quit_requested());
}

// Level 1's tips (the real gameplay scene) name GO, BRAKE and < > only while those buttons are
// on the screen: from the first touch on, or always when the player chose so.
TEST(Hud, TipsNameTheOnScreenButtonsOnlyWhileTheyShow) {
  Launch launch;
  World& w = launch.world();
  w.prefs().set_int("Levels", 1);
  load_scene_file(w, w.assets_dir() / "scenes/gameplay.json");
  launch.frames(2);
  w.find_any("TutorialTipsPanel")->set_active(true);  // as it shows once the intro's GO has gone
  launch.frames(1);
  const auto text = [&](const char* name) {
    SceneObject* o = w.find_any(name);
    const Text* t = o ? o->get_component<Text>() : nullptr;
    return t ? t->text : std::string("(no text ") + name + ")";
  };
  const char* lines[] = {"TutorialText", "TutorialTipsDrive", "TutorialTipsSteer"};
  for (const char* l : lines) {
    EXPECT_EQ(text(l).find("GO"), std::string::npos) << l << ": " << text(l);
    EXPECT_EQ(text(l).find("< >"), std::string::npos) << l << ": " << text(l);
  }
  EXPECT_EQ(text("TutorialTipsDrive"), "Drive: Up or W.   Slow down and reverse: Down or S.");
  Screen::of(w).touched = true;
  launch.frames(1);
  EXPECT_EQ(text("TutorialTipsDrive"), "Drive: Up, W or GO.   Slow down and reverse: Down, S or BRAKE.");
  EXPECT_NE(text("TutorialText").find("GO"), std::string::npos) << text("TutorialText");
  EXPECT_NE(text("TutorialTipsSteer").find("< >"), std::string::npos) << text("TutorialTipsSteer");
}

TEST(Hud, MotorbikeDressingFollowsTheVehicleIndex) {
  struct Case {
    int vehicle;
    Color body, rim;
    const char *helmet, *rider;
  };
  const Color grey(0.5f), black(0.1f);
  const Case cases[] = {
      {0, color8(167, 167, 167, 255), color8(34, 34, 34, 255), "helmat1", "Bikertex1"},
      {1, color8(255, 91, 0, 255), color8(0, 234, 255, 255), "Helmat2", "Bikertex2"},
      {2, color8(45, 152, 255, 255), color8(255, 255, 255, 255), "helmat3", "Bikertex3"},
      {3, grey, black, "start", "start"},  // no such vehicle: left as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("vehicle " + std::to_string(c.vehicle));
    LevelScene s(LevelSceneSetup(1, c.vehicle));
    Game_UI& ui = hud(s);
    Texture textures[7];
    const char* names[7] = {"helmat1", "Helmat2", "helmat3", "Bikertex1", "Bikertex2", "Bikertex3", "start"};
    for (int i = 0; i < 7; ++i) textures[i].name = names[i];
    Material body, rim, helmet, rider;
    body.color = grey;
    rim.color = black;
    helmet.texture = rider.texture = &textures[6];
    ui.Bike = &body, ui.BikeAlyRim = &rim, ui.Bike_Helment = &helmet, ui.Biker = &rider;
    ui.helmat1 = &textures[0], ui.Helmat2 = &textures[1], ui.helmat3 = &textures[2];
    ui.Bikertex1 = &textures[3], ui.Bikertex2 = &textures[4], ui.Bikertex3 = &textures[5];
    ui.on_create();  // the start-up reaction again, now with the test's materials
    EXPECT_EQ(body.color, c.body);
    EXPECT_EQ(rim.color, c.rim);
    EXPECT_EQ(helmet.texture->name, c.helmet);
    EXPECT_EQ(rider.texture->name, c.rider);
  }
}

}  // namespace
}  // namespace r20::test
