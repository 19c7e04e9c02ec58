// The preferences store skips a save whose bytes the file already holds, and only then.
#include "engine/prefs/prefs.h"
#include "tests/helpers/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using r20::test::read_bytes;

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class PrefsSaves : public ::testing::Test {
 protected:
  PrefsSaves() {
    std::string tmpl = (fs::path(::testing::TempDir()) / "r20-prefs-saves-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    root_ = tmpl;
    dir = root_ / "route20";
  }
  ~PrefsSaves() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  r20::Prefs::Warn sink() {
    return [this](const std::string& w) { warnings.push_back(w); };
  }
  fs::path root_, dir;
  std::vector<std::string> warnings;
};

}  // namespace

// Each save replaces prefs.json by a new file (a new inode); a save that would write the bytes
// the file already holds leaves it alone, unless the file no longer holds them.
TEST_F(PrefsSaves, SavingTheBytesTheFileHoldsWritesNothing) {
  auto inode = [&]() -> ino_t {
    struct stat st {};
    return ::stat((dir / "prefs.json").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  // The value under `key` in the file, or -1.
  auto saved = [&](const std::string& key) {
    const std::string text = read_bytes(dir / "prefs.json");
    const auto at = text.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 4);
  };
  {
    r20::Prefs p(dir, sink());
    p.set_int("chk", 7);
    const auto first = inode();
    p.set_int("chk", 7);
    EXPECT_EQ(inode(), first) << "the same value again was written";
    p.set_int("chk", 6);
    EXPECT_NE(inode(), first) << "a new value was not written";
    const auto second = inode();
    p.set_int("Levels", 0);  // a new key is a change, even at 0
    EXPECT_NE(inode(), second);
    EXPECT_EQ(saved("Levels"), 0);

    // Removed behind the store's back: the same value is written again.
    fs::remove(dir / "prefs.json");
    p.set_int("chk", 6);
    ASSERT_TRUE(fs::exists(dir / "prefs.json"));
    EXPECT_EQ(saved("chk"), 6);

    // Changed behind its back (same size): written again with the store's values.
    std::string text = read_bytes(p.file());
    text[text.find("6")] = '5';
    write_bytes(dir / "prefs.json", text);
    p.set_int("chk", 6);
    EXPECT_EQ(saved("chk"), 6);
  }
  // What a launch read counts too: the values it loaded, set again, write nothing.
  r20::Prefs q(dir, sink());
  const auto loaded = inode();
  q.set_int("chk", 6);
  q.set_int("Levels", 0);
  EXPECT_EQ(inode(), loaded);
  q.set_int("Levels", 3);
  EXPECT_NE(inode(), loaded);
  EXPECT_TRUE(warnings.empty());
}

