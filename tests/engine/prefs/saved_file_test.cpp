// The reader and the atomic writer every file of the player's goes through: what counts as absent
// and what as unreadable, a failed write that leaves the old file and no temporary behind, and
// the tidying of temporary files left by a killed write.
#include "engine/prefs/saved_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

namespace fs = std::filesystem;

// Drives the saved-file functions directly on real folders, with no preferences store in between.
// Each test makes its own temporary folder, plants files, folders, links or a fifo in it, calls
// one function, and then checks the result together with what is left on disk. Comparing the full
// list of names in the folder is what shows that temporaries are gone and that nothing else went
// with them.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sorted because directory order is unspecified, so results compare directly with a literal list.
// Hidden names are included, which matters for temporaries that start with a dot.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SavedFile, ReadTellsAbsentFromUnreadable) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts something (or nothing) at the path
    SavedRead expected;
    const char* error;  // part of the reason, for kUnreadable
  };
  const std::vector<Case> cases = {
      {"absent", [](const fs::path&) {}, SavedRead::kAbsent, ""},
      {"regular", [](const fs::path& p) { std::ofstream(p) << "{\"a\": 1}"; }, SavedRead::kRead, ""},
      {"empty", [](const fs::path& p) { std::ofstream{p}; }, SavedRead::kRead, ""},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, SavedRead::kUnreadable, "it is a folder"},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, SavedRead::kUnreadable,
       "not a regular file"},
      {"dangling link", [](const fs::path& p) { fs::create_symlink(p.string() + ".nowhere", p); }, SavedRead::kAbsent,
       ""},
  };
  const auto dir = temp_dir("saved-read");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / (std::string(c.name) + ".json");
    c.make(file);
    std::string text, error;
    EXPECT_EQ(read_saved_file(file, text, error, 1 << 20), c.expected);
    // An empty expected text is found in any string, so this checks the reason only for the
    // unreadable cases.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Only a file that was read has text to compare; opening the fifo here would block, as nothing
    // writes to it.
    if (c.expected == SavedRead::kRead) {
      EXPECT_EQ(text, read_bytes(file));
    }
  }
  fs::remove_all(dir);
}

TEST(SavedFile, ReadStopsSoonAfterTheLimit) {
  const auto dir = temp_dir("saved-big");
  const fs::path file = dir / "big.json";
  std::ofstream(file) << std::string(200000, 'x');
  std::string text, error;
  // Passing the limit is not an error: the read succeeds, and the caller compares the length with
  // its own limit. Here the text must end up between 1000 and 200000 bytes.
  ASSERT_EQ(read_saved_file(file, text, error, 1000), SavedRead::kRead);
  EXPECT_GT(text.size(), 1000u) << "the caller sees the file is too large";
  EXPECT_LT(text.size(), 200000u) << "without reading it whole";
  fs::remove_all(dir);
}

TEST(SavedFile, WriteReplacesTheFileWholeAndLeavesNoTemporary) {
  const auto dir = temp_dir("saved-write");
  const fs::path file = dir / "settings.json";
  std::ofstream(file) << "old";
  const SavedWrite w = write_saved_file(file, "new and longer", ".settings.json.tmp-");
  EXPECT_TRUE(w.written) << w.problem;
  EXPECT_TRUE(w.problem.empty()) << w.problem;
  EXPECT_EQ(read_bytes(file), "new and longer");
  // The whole folder listing, so a leftover under any name would fail this.
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"settings.json"});
  fs::remove_all(dir);
}

TEST(SavedFile, FailedWriteKeepsTheOldFileAndRemovesItsTemporary) {
  const auto dir = temp_dir("saved-fail");
  {
    // The rename cannot replace a folder (even for root): the write fails at its last step.
    const fs::path file = dir / "prefs.json";
    fs::create_directory(file);
    // A folder with something in it cannot be replaced, and the file inside shows afterwards that
    // nothing was disturbed.
    std::ofstream(file / "inside") << "kept";
    const SavedWrite w = write_saved_file(file, "{}", "prefs.json.tmp-");
    EXPECT_FALSE(w.written);
    // The problem text begins with the step that failed, which proves the write got as far as the
    // rename.
    EXPECT_EQ(w.problem.rfind("rename: ", 0), 0u) << w.problem;
    EXPECT_EQ(read_bytes(file / "inside"), "kept");
    // The temporary existed by the time the rename failed, so its absence shows the failure path
    // cleans up.
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"prefs.json"});
  }
  {
    // No folder to make the temporary file in.
    const fs::path file = dir / "missing" / "prefs.json";
    // The writer does not create the parent folder; it reports which folder it could not use.
    const SavedWrite w = write_saved_file(file, "{}", "prefs.json.tmp-");
    EXPECT_FALSE(w.written);
    EXPECT_NE(w.problem.find("cannot create a temporary file in " + (dir / "missing").string()), std::string::npos)
        << w.problem;
  }
  fs::remove_all(dir);
}

TEST(SavedFile, StaleTemporariesAreRemovedAndNothingElse) {
  const auto dir = temp_dir("saved-stale");
  // The first two match the prefix, one of them with nothing after it, and must go. The last is
  // another file's temporary and must stay.
  for (const char* name : {".settings.json.tmp-Ab12Cd", ".settings.json.tmp-", "settings.json", "prefs.json.tmp-x1"})
    std::ofstream(dir / name) << "x";
  // A matching name is not enough: folders and links are kept even with the prefix.
  fs::create_directory(dir / ".settings.json.tmp-folder");
  std::ofstream(dir / "elsewhere") << "the player's";
  fs::create_symlink(dir / "elsewhere", dir / ".settings.json.tmp-link");
  remove_saved_temps(dir, ".settings.json.tmp-");
  // Seven entries were made and five remain; only the two regular files with the prefix are gone.
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{".settings.json.tmp-folder", ".settings.json.tmp-link",
                                                      "elsewhere", "prefs.json.tmp-x1", "settings.json"}));
  // Checks that the link was not followed and its target is unchanged.
  EXPECT_EQ(read_bytes(dir / "elsewhere"), "the player's");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace r20::test
