// A damaged file set aside keeps its bytes under a name of its own: a second one set aside under
// the same name (within the same second) goes beside the first instead of over it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/saved_file.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

namespace fs = std::filesystem;

TEST(SavedFile, FilesSetAsideUnderOneNameAllStay) {
  const auto dir = temp_dir("aside");
  const auto file = dir / "prefs.json";
  const std::string name = "prefs.json.damaged-20260101-120000";
  std::ofstream(dir / (name + "-2")) << "not ours";  // a gap in the numbering is filled, this one kept
  const std::vector<std::string> bytes = {"{\"first", "{\"second", "{\"third", "{\"fourth"};
  const std::vector<std::string> expected = {name, name + "-1", name + "-3", name + "-4"};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::ofstream(file, std::ios::binary) << bytes[i];
    const fs::path to = move_saved_aside(file, name);
    EXPECT_EQ(to, dir / expected[i]) << i;
    EXPECT_FALSE(fs::exists(file)) << i;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(read_bytes(dir / expected[i]), bytes[i]) << expected[i];
  EXPECT_EQ(read_bytes(dir / (name + "-2")), "not ours");
  EXPECT_EQ(move_saved_aside(dir / "absent.json", "absent.json.damaged"), fs::path()) << "nothing to move";
  fs::remove_all(dir);
}

TEST(SavedFile, StampIsTheLocalTimeToTheSecond) {
  const std::string s = saved_file_stamp();
  ASSERT_EQ(s.size(), 15u) << s;  // YYYYMMDD-HHMMSS
  for (std::size_t i = 0; i < s.size(); ++i)
    EXPECT_TRUE(i == 8 ? s[i] == '-' : std::isdigit(static_cast<unsigned char>(s[i])) != 0) << s;
}

}  // namespace
}  // namespace r20::test
