// The autopilot plays every level with every vehicle, through the menu as a player would, and
// must complete each one within its time limit: `route20 --headless --level N --vehicle I
// --autopilot` prints the outcome and exits 0 only when the level was completed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

struct LevelRun {
  int level, vehicle;
};

class EndToEnd : public ::testing::TestWithParam<LevelRun> {};

TEST_P(EndToEnd, AutopilotCompletesTheLevel) {
  const LevelRun r = GetParam();
  const char* bin = std::getenv("ROUTE20_BIN");
  const std::string exe =
      bin ? bin : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "route20").string();
  const auto data = temp_dir("e2e");
  const std::string cmd = "SDL_AUDIODRIVER=dummy '" + exe + "' --headless --data-dir '" + data.string() +
                          "' --level " + std::to_string(r.level) + " --vehicle " + std::to_string(r.vehicle) +
                          " --autopilot 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int st = pclose(p);
  std::filesystem::remove_all(data);
  const std::string want = "completed level=" + std::to_string(r.level) + " vehicle=" + std::to_string(r.vehicle);
  const auto at = out.find(want);
  ASSERT_NE(at, std::string::npos) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_NE(out.find(" coins=200 Unlock=" + std::to_string(r.level), at), std::string::npos) << out.substr(at);
  // Completed with time to spare on the countdown.
  const auto left = out.find("time_left=", at);
  ASSERT_NE(left, std::string::npos);
  EXPECT_GT(std::stof(out.substr(left + 10)), 0.0f) << out.substr(at);
}

std::vector<LevelRun> all_runs() {
  std::vector<LevelRun> v;
  for (int level = 1; level <= 20; ++level)
    for (int vehicle = 0; vehicle < 3; ++vehicle) v.push_back({level, vehicle});
  return v;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, EndToEnd, ::testing::ValuesIn(all_runs()), [](const auto& info) {
  return "level" + std::to_string(info.param.level) + "_vehicle" + std::to_string(info.param.vehicle);
});

}  // namespace
}  // namespace r20::test
