// settings.json damaged twice in a row (within the same second, as a quick player or a script
// would do it): each damaged copy is kept beside the other, none is saved over.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "tests/game/frontend/frontend_fixture.h"

namespace r20::test {
namespace {

TEST(SettingsPanel, EveryDamagedSettingsFileIsKeptUnderANameOfItsOwn) {
  const auto data = temp_dir("settings-damaged-twice");
  const std::vector<std::string> damaged = {"{\"player\": {\"music_volume\": 0.5", "[1, 2", "\"just text\""};
  {
    MenuLaunch m(data);
    m.click("SettingsButton");
    for (const std::string& bytes : damaged) {
      std::ofstream(data / "settings.json", std::ios::binary) << bytes;
      m.click("SettingsMusicDown");
    }
  }
  std::vector<std::string> kept;
  for (const auto& e : std::filesystem::directory_iterator(data))
    if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) kept.push_back(read_bytes(e.path()));
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> expected = damaged;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected) << "each damaged file's bytes, once each";
  // And the file itself was written afresh after the last one.
  const auto j = nlohmann::ordered_json::parse(read_bytes(data / "settings.json"));
  EXPECT_EQ(j["player"]["music_volume"], 0.7);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace r20::test
