// Warnings raised while the game is being set up (before its log has an output) still reach
// standard error, in a headless run and in a window run alike.
#include <gtest/gtest.h>

#include "tests/helpers/launch.h"
#include "tests/helpers/run_route20.h"

namespace r20::test {
namespace {

namespace fs = std::filesystem;

struct EarlyWarning {
  const char* name;
  const char* file;     // written into the data folder before the launch
  const char* content;  // its text, or "<folder>"
  const char* says;     // the warning must contain this
};

class StartupWarning : public ::testing::TestWithParam<std::tuple<EarlyWarning, bool>> {};

TEST_P(StartupWarning, ReachesStandardError) {
  const auto& [c, window] = GetParam();
  const auto dir = temp_dir("early");
  const auto data = dir / "data";
  if (std::string(c.content) == kFolder) fs::create_directories(data / c.file / "inside");
  else write_text(data / c.file, c.content);
  // A window run with no display draws offscreen, through the same start-up. Mesa's software GL
  // leaks a few bytes at exit from a module it has unloaded: under the leak checker, a window run
  // keeps every check but that one (as CI does for the drawing tests).
  const std::string flags = std::string(window ? "" : "--headless ") + "--data-dir '" + data.string() + "' --seconds 0.2";
  const ProgramRun r = run_route20(flags + " </dev/null", window ? "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0:abort_on_error=1" : "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("warning: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Launch, StartupWarning,
    ::testing::Combine(
        ::testing::Values(
            EarlyWarning{"damaged_save", "prefs.json", "{\"version\": 1, \"ints\": {\"Secore\": ", "moved it aside to"},
            EarlyWarning{"unreadable_save", "prefs.json", "<folder>", "leaving the file as it is"},
            EarlyWarning{"broken_settings", "settings.json", "{\"ads\": ", "settings.json: /: expected valid JSON"},
            EarlyWarning{"settings_not_an_object", "settings.json", "[1, 2]", "settings.json: expected a JSON object"},
            EarlyWarning{"ad_identifier_of_wrong_kind", "settings.json", "{\"ads\": {\"game_id\": 42}}",
                         "settings: ads.game_id has the wrong kind"}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_window" : "_headless");
    });

TEST(Launch, DataFolderThatCannotBeMadeWarns) {
  const auto dir = temp_dir("nofolder");
  write_text(dir / "file", "a file where the data folder's parent should be");
  const ProgramRun r = run_route20("--headless --data-dir '" + (dir / "file" / "route20").string() + "' --seconds 0.2 </dev/null");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("warning: prefs: cannot create folder"), std::string::npos) << r.output;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace r20::test
