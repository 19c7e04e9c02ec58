// The settings panel and the player's settings.json: a change is saved there at once (never in
// prefs.json), applied at once and again at the next launch; the rest of the player's file stays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/reachable.h"
#include "engine/ui/screen.h"
#include "game/audio/SoundManager.h"
#include "game/shell/PlayerSettings.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace r20::test {
namespace {

// Reads the file from disk on every call, so the checks see what was really saved and not what the
// running game holds. A file that is not whole JSON makes the parse throw and fails the test.
nlohmann::ordered_json player_section(const std::filesystem::path& data) {
  return nlohmann::ordered_json::parse(read_bytes(data / "settings.json"))["player"];
}

// Two launches share one data directory. The first ends with its block before the second begins,
// so the second can know the volumes only from the files.
TEST(SettingsPanel, AVolumeSetInThePanelIsSavedInSettingsJsonAndSurvivesARelaunch) {
  const auto data = temp_dir("settings");
  {
    MenuLaunch m(data);
    m.click("SettingsButton");
    ASSERT_TRUE(m.active("SettingsPanel"));
    // Each press is a step of a tenth: two take the music from 1.0 to 0.8, and one takes the
    // effects to 0.9.
    m.click("SettingsMusicDown");
    m.click("SettingsMusicDown");
    m.click("SettingsEffectsDown");
    EXPECT_EQ(m.object("SettingsMusicValue").get_component<Text>()->text, "80 %");
    // Applied at once: the music that plays, and every effect, sound at the chosen volumes.
    EXPECT_FLOAT_EQ(m.script<SoundManager>().musicAudioSource->heard_volume(), 0.8f);
    EXPECT_FLOAT_EQ(m.script<SoundManager>().soundAudioSource->heard_volume(), 0.9f);
    EXPECT_FLOAT_EQ(AudioMix::of(m.world()).effects(), 0.9f);
    EXPECT_FLOAT_EQ(m.script<SoundManager>().musicVol, 1.0f);  // the menu's own on/off stays on
    const nlohmann::ordered_json p = player_section(data);
    // Compared as doubles without tolerance, so the file must hold a plain 0.8; a float widened on
    // saving would read 0.800000011920929 and fail.
    EXPECT_EQ(p["music_volume"], 0.8);
    EXPECT_EQ(p["effects_volume"], 0.9);
    m.click("SettingsBack");
    EXPECT_FALSE(m.active("SettingsPanel"));
  }
  // The raw text is searched, so a volume stored under any key containing these words would be
  // caught.
  const std::string prefs = read_bytes(data / "prefs.json");
  EXPECT_EQ(prefs.find("music"), std::string::npos) << prefs;
  EXPECT_EQ(prefs.find("volume"), std::string::npos) << prefs;
  {
    MenuLaunch again(data);
    // The menu music started at the saved volume.
    const SoundManager& sound = again.script<SoundManager>();
    // No volume is negative, so -1 means the menu music was never played. If it was played more
    // than once, the last start counts.
    float started = -1.0f;
    for (const auto& e : again.launch().audio().events())
      if (e.kind == SilentAudio::Event::Play && sound.mainMenuMusic && e.clip == sound.mainMenuMusic->name) started = e.volume;
    EXPECT_FLOAT_EQ(started, 0.8f);
    EXPECT_FLOAT_EQ(AudioMix::of(again.world()).effects(), 0.9f);
    again.click("SettingsButton");
    EXPECT_EQ(again.object("SettingsMusicValue").get_component<Text>()->text, "80 %");
    EXPECT_EQ(again.object("SettingsEffectsValue").get_component<Text>()->text, "90 %");
  }
  std::filesystem::remove_all(data);
}

TEST(SettingsPanel, VolumesStayWithinZeroAndFullAndFullScreenGoesToTheWindow) {
  MenuLaunch m;
  // Two flags, because a hook that is never called and one called with false would otherwise look
  // the same.
  bool asked = false, wanted = false;
  Screen::of(m.world()).set_fullscreen_hook = [&](bool on) { asked = true, wanted = on; };
  m.click("SettingsButton");
  // The music is already at full, so these presses must have no effect.
  for (int i = 0; i < 3; ++i) m.click("SettingsMusicUp");
  EXPECT_EQ(m.object("SettingsMusicValue").get_component<Text>()->text, "100 %");
  // Ten presses reach zero; the other two check that the volume stops there and does not go
  // negative.
  for (int i = 0; i < 12; ++i) m.click("SettingsMusicDown");
  EXPECT_EQ(m.object("SettingsMusicValue").get_component<Text>()->text, "0 %");
  EXPECT_FLOAT_EQ(m.script<SoundManager>().musicAudioSource->heard_volume(), 0.0f);
  m.click("SettingsFullScreen");
  EXPECT_TRUE(asked && wanted);
  EXPECT_EQ(m.object("SettingsFullScreenLabel").get_component<Text>()->text, "ON");
  EXPECT_EQ(player_section(m.launch().data_dir())["full_screen"], true);
  // The menu under the panel does not answer while the panel is up; its own Back does.
  EXPECT_FALSE(reachable(*m.object("PlayButton").get_component<Button>()));
  EXPECT_TRUE(reachable(*m.object("SettingsBack").get_component<Button>()));
}

TEST(SettingsPanel, SavingKeepsThePlayersOtherSettingsAndSetsADamagedFileAside) {
  {
    const auto data = temp_dir("settings-keep");
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the game launches. The "ads" section is one the panel has no control for and
    // must survive the save.
    std::ofstream(data / "settings.json") << R"({"ads": {"game_id": "player-game"}, "player": {"music_volume": 0.5}})";
    {
      MenuLaunch m(data);
      EXPECT_FLOAT_EQ(AudioMix::of(m.world()).music(), 0.5f);
      m.click("SettingsButton");
      m.click("SettingsMusicUp");
    }
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(read_bytes(data / "settings.json"));
    EXPECT_EQ(j["ads"]["game_id"], "player-game");
    // One step up from the player's 0.5, which shows that the panel started from the file's value
    // and not from full volume.
    EXPECT_EQ(j["player"]["music_volume"], 0.6);
    std::filesystem::remove_all(data);
  }
  {
    const auto data = temp_dir("settings-damaged");
    // The text has no closing braces, so it cannot be parsed.
    std::ofstream(data / "settings.json") << "{\"player\": {\"music_volume\": 0.5";  // cut short
    {
      MenuLaunch m(data);
      EXPECT_FLOAT_EQ(AudioMix::of(m.world()).music(), 1.0f);  // ignored at launch
      m.click("SettingsButton");
      m.click("SettingsMusicDown");
    }
    // A step down from the full volume used at launch gives 0.9; had the 0.5 been picked out of
    // the broken text, this would be 0.4.
    EXPECT_EQ(player_section(data)["music_volume"], 0.9);
    int aside = 0;
    // Searching backwards from position 0 can match only at the start, so this counts names that
    // begin with the prefix.
    for (const auto& e : std::filesystem::directory_iterator(data))
      if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
    std::filesystem::remove_all(data);
  }
}

// The on-screen buttons: by default they wait for a finger on the screen; the panel goes round
// on touch, shown and hidden, each saved; files from before "on_touch" keep their true or false.
TEST(SettingsPanel, OnScreenButtonsShowOnTouchByDefaultAndOlderFilesKeepTheirChoice) {
  // True and false still mean shown and hidden, and the newer third choice is the string
  // "on_touch". An unknown word falls back to the default, the same as having no file.
  const struct {
    const char* file;  // the player's settings.json, or none
    TouchButtons when;
    const char* label;
  } cases[] = {
      {nullptr, TouchButtons::OnTouch, "ON TOUCH"},
      {R"({"player": {"touch_buttons": true}})", TouchButtons::Shown, "SHOWN"},
      {R"({"player": {"touch_buttons": false}})", TouchButtons::Hidden, "HIDDEN"},
      {R"({"player": {"touch_buttons": "on_touch"}})", TouchButtons::OnTouch, "ON TOUCH"},
      {R"({"player": {"touch_buttons": "sometimes"}})", TouchButtons::OnTouch, "ON TOUCH"},
  };
  for (const auto& c : cases) {
    const auto data = temp_dir("settings-buttons");
    // The null row writes nothing, so that launch begins without a settings file.
    if (c.file) std::ofstream(data / "settings.json") << c.file;
    MenuLaunch m(data);
    PlayerSettings& s = PlayerSettings::of(m.world());
    EXPECT_EQ(s.touch_buttons(), c.when) << (c.file ? c.file : "no file");
    m.click("SettingsButton");
    EXPECT_EQ(m.object("SettingsButtonsLabel").get_component<Text>()->text, c.label);
    std::filesystem::remove_all(data);
  }

  const auto data = temp_dir("settings-buttons-round");
  {
    MenuLaunch m(data);
    PlayerSettings& s = PlayerSettings::of(m.world());
    // On the default setting the answer follows the screen's touched flag: false on a fresh
    // launch, true once it is set.
    EXPECT_FALSE(s.touch_buttons_shown());
    Screen::of(m.world()).touched = true;
    EXPECT_TRUE(s.touch_buttons_shown());
    m.click("SettingsButton");
    // One press per row, starting from ON TOUCH and ending there again. The saved value is a
    // boolean for the first two choices and a string for the third.
    const struct {
      const char* label;
      nlohmann::ordered_json saved;
      bool shown_touched, shown_untouched;
    } round[] = {{"SHOWN", true, true, true}, {"HIDDEN", false, false, false}, {"ON TOUCH", "on_touch", true, false}};
    for (const auto& r : round) {
      m.click("SettingsButtons");
      EXPECT_EQ(m.object("SettingsButtonsLabel").get_component<Text>()->text, r.label);
      EXPECT_EQ(player_section(data)["touch_buttons"], r.saved) << r.label;
      // Each choice is asked with the flag on and off; only ON TOUCH may give two different
      // answers.
      Screen::of(m.world()).touched = true;
      EXPECT_EQ(s.touch_buttons_shown(), r.shown_touched) << r.label;
      Screen::of(m.world()).touched = false;
      EXPECT_EQ(s.touch_buttons_shown(), r.shown_untouched) << r.label;
    }
    // The round ended on ON TOUCH, so this press moves to SHOWN, a choice the next launch cannot
    // reach by default.
    m.click("SettingsButtons");  // shown, for the next launch
  }
  {
    MenuLaunch again(data);
    EXPECT_EQ(PlayerSettings::of(again.world()).touch_buttons(), TouchButtons::Shown);
    // Nothing has touched the screen in this launch, so the buttons can be up only because of the
    // saved choice.
    EXPECT_TRUE(PlayerSettings::of(again.world()).touch_buttons_shown());
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace r20::test
