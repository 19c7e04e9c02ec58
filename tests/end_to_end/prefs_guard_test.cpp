// The player's save is never lost: a prefs.json that cannot be read is left byte for byte as it
// is (even after a level is completed), a FIFO in its place does not hold up start-up, a key too
// large for the store is refused with the old save kept, and a second launch on the same data
// folder neither touches the first one's temporary files nor saves over it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/prefs/prefs.h"
#include "tests/helpers/launch.h"
#include "tests/helpers/run_route20.h"

namespace r20::test {
namespace {

namespace fs = std::filesystem;

const std::string kSave = "{\n  \"version\": 1,\n  \"ints\": {\n    \"Secore\": 3400,\n    \"UnlockStatus\": 7\n  }\n}\n";
const fs::path kLevel1Complete = fs::path(R20_SOURCE_DIR) / "tests/scenarios/level_01_gates_complete.r20";

TEST(PrefsGuard, UnreadableSaveIsUntouchedAfterALevelIsCompleted) {
  const auto dir = temp_dir("unreadable");
  const auto data = dir / "data";
  fs::create_directories(data);
  const auto file = data / "prefs.json";
  std::ofstream(file, std::ios::binary) << kSave;
  ::chmod(file.c_str(), 0);
  // Root reads any file: play as an unprivileged user then, on a folder it may write to. That
  // user may not reach the build at all (CI builds under /root), so it plays a copy of the
  // program, its assets and the script, in a folder anyone can read.
  std::string as_player, program = route20_bin();
  fs::path assets = real_assets(), script = kLevel1Complete;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
    ::chmod(dir.c_str(), 0755);
    ::chmod(data.c_str(), 0777);
    as_player = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const fs::path game = dir / "game";
    fs::create_directories(game);
    fs::copy_file(program, game / "route20");
    fs::copy(assets, game / "assets", fs::copy_options::recursive);
    fs::copy_file(script, game / script.filename());
    program = (game / "route20").string(), assets = game / "assets", script = game / script.filename();
    fs::permissions(game / "route20", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    for (const auto& e : fs::recursive_directory_iterator(game)) {
      if (!e.is_directory() && !e.is_regular_file()) continue;
      fs::permissions(e.path(), e.is_directory() ? fs::perms::others_read | fs::perms::others_exec : fs::perms::others_read,
                      fs::perm_options::add);
    }
    fs::permissions(game, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  const ProgramRun r = run_route20_at(program,
                                      "--headless --assets '" + assets.string() + "' --data-dir '" + data.string() +
                                          "' --script '" + script.string() + "' </dev/null",
                                      as_player);
  const std::string& out = r.output;
  const int status = r.status;
  EXPECT_EQ(status, 0) << "the level still plays and completes from defaults\n" << out;
  EXPECT_NE(out.find("cannot read " + file.string() + ": Permission denied"), std::string::npos) << out;
  EXPECT_NE(out.find("leaving the file as it is"), std::string::npos) << out;
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(read_bytes(file), kSave) << "the coins and unlocks on disk are exactly as they were";
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_TRUE(e.path().filename() == "prefs.json" || e.path().filename() == Prefs::kLockName) << e.path();
  fs::remove_all(dir);
}

TEST(PrefsGuard, FifoInPlaceOfTheSaveDoesNotHoldStartUp) {
  const auto dir = temp_dir("fifo");
  const auto file = dir / "prefs.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  // A start-up that opens the FIFO to read waits for a writer for ever: `timeout` ends it (status
  // 124) instead of the whole test run. Any run that ends by itself has not waited, however slow
  // the machine, so the bound is generous.
  const ProgramRun r = run_route20("--headless --data-dir '" + dir.string() + "' --seconds 5 </dev/null", "timeout 300");
  EXPECT_NE(r.status, 124) << "start-up waited on the FIFO\n" << r.output;
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("cannot read " + file.string() + ": it is not a regular file"), std::string::npos) << r.output;
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is neither replaced nor moved";
  fs::remove_all(dir);
}

TEST(PrefsGuard, OversizedKeyIsRefusedAndTheOldSaveStays) {
  const auto dir = temp_dir("oversized");
  std::vector<std::string> warnings;
  Prefs p(dir, [&](const std::string& w) { warnings.push_back(w); });
  p.set_int("Secore", 3400);
  const std::string before = read_bytes(p.file());
  const std::string huge(2u << 20, 'k');
  p.set_int(huge, 1);
  EXPECT_FALSE(p.has_key(huge));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("refused a save"), std::string::npos) << warnings[0];
  EXPECT_EQ(read_bytes(p.file()), before);
  p.set_int("Secore", 3600);  // the store goes on saving
  EXPECT_NE(read_bytes(p.file()).find("\"Secore\": 3600"), std::string::npos) << read_bytes(p.file());
  fs::remove_all(dir);
}

// The first launch reads its script from a pipe we hold, so it stays running while the second
// launch starts, plays and ends on the same folder.
TEST(PrefsGuard, SecondLaunchOnOneDataFolderPlaysWithoutSaving) {
  const auto dir = temp_dir("twolaunches");
  const auto data = dir / "data";
  const std::string first_cmd = "SDL_AUDIODRIVER=dummy '" + route20_bin() + "' --headless --data-dir '" + data.string() +
                                "' --script - > '" + (dir / "first.txt").string() + "' 2>&1";
  FILE* first = popen(first_cmd.c_str(), "w");
  ASSERT_NE(first, nullptr);
  fputs("set prefs Secore 1200\nset prefs UnlockStatus 3\n", first);
  fflush(first);
  // The first launch holds the folder once it has saved; a loaded machine (or a sanitizer build)
  // may take many seconds to get there, and the second launch must not start before it.
  bool saved = false;
  for (int i = 0; i < 2400 && !saved; ++i) {
    saved = read_bytes(data / "prefs.json").find("UnlockStatus") != std::string::npos;
    if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(saved) << "the first launch never saved: " << read_bytes(dir / "first.txt");
  // A write of the first launch in progress, as the second one starts.
  const auto temp = data / "prefs.json.tmp-inflight";
  std::ofstream(temp) << "{\"version\":1,\"ints\":{\"Sec";

  const auto second_script = write_text(dir / "second.r20",
                                        "expect prefs Secore 1200\nset prefs Secore 999999\nset prefs Stolen 1\n"
                                        "expect prefs Secore 999999\nseconds 1\n");
  const ProgramRun second =
      run_route20("--headless --data-dir '" + data.string() + "' --script '" + second_script.string() + "'");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("is in use by another running launch of the game; playing on without saving"),
            std::string::npos)
      << second.output;
  EXPECT_TRUE(fs::exists(temp)) << "the second launch removed the first one's temporary file";
  fs::remove(temp);

  fputs("set prefs Secore 1400\nquit\n", first);
  EXPECT_EQ(pclose(first), 0) << read_bytes(dir / "first.txt");
  {
    std::vector<std::string> warnings;
    Prefs saved(data, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_TRUE(warnings.empty()) << "the save is valid: " << warnings.front();
    EXPECT_EQ(saved.get_int("Secore"), 1400);
    EXPECT_EQ(saved.get_int("UnlockStatus"), 3);
    EXPECT_FALSE(saved.has_key("Stolen"));
  }

  // Once the first launch has ended, the folder is free again.
  const auto third_script = write_text(dir / "third.r20", "expect prefs Secore 1400\nset prefs Secore 1600\n");
  const ProgramRun third =
      run_route20("--headless --data-dir '" + data.string() + "' --script '" + third_script.string() + "'");
  EXPECT_EQ(third.status, 0) << third.output;
  EXPECT_EQ(third.output.find("in use"), std::string::npos) << third.output;
  EXPECT_EQ(Prefs(data).get_int("Secore"), 1600);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace r20::test
