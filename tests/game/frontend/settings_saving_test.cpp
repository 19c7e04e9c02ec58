// The player's settings.json is written like the saves: never over a file that cannot be read,
// never by a launch that does not hold the data folder, and a write killed half way leaves a
// temporary file that the next launch holding the folder tidies away.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/audio/audio_mix.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace r20::test {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool logged(World& world, const std::string& part) {
  for (const std::string& line : world.log().lines())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

const std::string kPlayersFile = R"({"ads": {"game_id": "player-game"}, "player": {"music_volume": 0.5}})";

TEST(SettingsSaving, AFileThatCannotBeReadIsLeftAsItIs) {
  const auto data = temp_dir("settings-unreadable");
  const fs::path file = data / "settings.json";
  std::ofstream(file) << kPlayersFile;
  // Root reads any file whatever its mode: there a FIFO stands for a file that cannot be read.
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  } else {
    ::chmod(file.c_str(), 0);
  }
  {
    MenuLaunch m(data);
    m.click("SettingsButton");
    m.click("SettingsMusicDown");
    EXPECT_TRUE(logged(m.world(), "settings: cannot read " + file.string())) << "no warning";
    EXPECT_TRUE(logged(m.world(), "leaving it as it is"));
  }
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  if (as_root) {
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is neither replaced nor moved";
  } else {
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(read_bytes(file), kPlayersFile) << "the player's file is byte for byte as it was";
  }
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find("settings.json.tmp-"), std::string::npos) << e.path();
  fs::remove_all(data);
}

TEST(SettingsSaving, ALaunchThatDoesNotHoldTheDataFolderSavesNoSettings) {
  const auto data = temp_dir("settings-in-use");
  std::ofstream(data / "settings.json") << kPlayersFile;
  // A write of the running launch in progress: its temporary file must survive the second one.
  const fs::path inflight = data / ".settings.json.tmp-inflight";
  std::ofstream(inflight) << "{\"player\": {\"mus";
  {
    Prefs running(data, [](const std::string&) {});  // the launch already playing on this folder
    MenuLaunch m(data);
    ASSERT_TRUE(m.world().prefs().folder_in_use());
    EXPECT_FLOAT_EQ(AudioMix::of(m.world()).music(), 0.5f) << "its settings are still read";
    m.click("SettingsButton");
    m.click("SettingsMusicDown");
    m.click("SettingsMusicDown");
    EXPECT_FLOAT_EQ(AudioMix::of(m.world()).music(), 0.3f) << "and changes apply for this run";
    int warnings = 0;
    for (const std::string& line : m.world().log().lines())
      if (line.find("settings: not saving") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "one warning, not one per change";
    EXPECT_TRUE(logged(m.world(), "in use by another running launch"));
  }
  EXPECT_EQ(read_bytes(data / "settings.json"), kPlayersFile);
  EXPECT_TRUE(fs::exists(inflight)) << "the other launch's temporary file was removed";

  // Once the folder is free, the next launch tidies the stale temporary file and saves again.
  {
    MenuLaunch m(data);
    EXPECT_FALSE(fs::exists(inflight));
    m.click("SettingsButton");
    m.click("SettingsMusicUp");
  }
  const auto saved = nlohmann::json::parse(read_bytes(data / "settings.json"));
  EXPECT_EQ(saved["player"]["music_volume"], 0.6);
  EXPECT_EQ(saved["ads"]["game_id"], "player-game");
  fs::remove_all(data);
}

}  // namespace
}  // namespace r20::test
