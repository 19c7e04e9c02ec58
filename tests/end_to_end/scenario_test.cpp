// Runs every console scenario in tests/scenarios with `route20 --headless --script`, each on a
// fresh data folder, and expects it to pass (exit 0).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

// ctest names the program; run by hand, it sits next to the test binary.
std::string route20_bin() {
  if (const char* b = std::getenv("ROUTE20_BIN")) return b;
  // The link is resolved to the test binary's real path, so the result does not depend on the
  // working directory.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "route20").string();
}

struct RunResult {
  // The program's exit code, or -1 when it did not end by a normal exit.
  int status;
  std::string output;
};

RunResult run(const std::string& args) {
  const auto data = temp_dir("scenario");
  // The quotes let paths hold spaces, and 2>&1 puts errors in the same pipe, so the tests can
  // search one string for both.
  const std::string cmd = "SDL_AUDIODRIVER=dummy '" + route20_bin() + "' --headless --data-dir '" + data.string() +
                          "' " + args + " 2>&1";
  RunResult r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  // Waits for the program to end, so the data folder is removed only after its last use.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::filesystem::remove_all(data);
  return r;
}

std::vector<std::string> scenario_files() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(R20_SOURCE_DIR) / "tests/scenarios"))
    if (e.path().extension() == ".r20") out.push_back(e.path().filename().string());
  // Directory order is unspecified; sorting keeps the order of the tests the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, Passes) {
  const auto file = std::filesystem::path(R20_SOURCE_DIR) / "tests/scenarios" / GetParam();
  const RunResult r = run("--script '" + file.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Console, Scenario, ::testing::ValuesIn(scenario_files()), [](const auto& info) {
  // Drops the four characters of ".r20". Test names may hold only letters, digits and underscores,
  // so "a-b.r20" becomes "a_b"; two files that differ only in such characters would clash.
  std::string n = info.param.substr(0, info.param.size() - 4);
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(Console, ExitStatusesAndMessages) {
  const auto dir = temp_dir("scripts");
  auto script = [&](const std::string& name, const std::string& text) {
    const auto p = dir / name;
    FILE* f = fopen(p.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    return p.string();
  };
  // A script that cannot be understood gives 2, while an expectation that does not hold gives 1.
  const RunResult bad = run("--script '" + script("bad.r20", "frames 1\nfly away\n") + "'");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("line 2"), std::string::npos) << bad.output;
  const RunResult failed = run("--script '" + script("f.r20", "# menu later\nexpect scene 1\n") + "'");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.output.find("line 2: expect scene: wanted 1, saw 0"), std::string::npos) << failed.output;
  const RunResult arg = run("--script '" + script("a.r20", "frames many\n") + "'");
  EXPECT_EQ(arg.status, 2);
  std::filesystem::remove_all(dir);
}

TEST(Console, BadSceneFileExitsWithOneLine) {
  const auto assets = temp_dir("badassets");
  std::filesystem::create_directories(assets / "scenes");
  FILE* f = fopen((assets / "scenes/startup.json").c_str(), "w");
  // The text in place of a number sits in the first component of the first object, hence the two
  // zeros in the path expected below.
  fputs(R"({"objects": [{"name": "x", "components": [{"type": "Camera", "fov": "wide"}]}]})", f);
  fclose(f);
  const RunResult r = run("--assets '" + assets.string() + "' --seconds 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("startup.json: /objects/0/components/0/fov: expected number"), std::string::npos) << r.output;
  std::filesystem::remove_all(assets);
}

}  // namespace
}  // namespace r20::test
