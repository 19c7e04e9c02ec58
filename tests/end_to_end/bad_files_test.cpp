// Files no loader should trip over: numbers too large for a double, folders where a file should
// be, nesting far past any real scene, integers outside their type and floats that overflow. Each
// case runs the real program on a copy of the game's assets with one file replaced, at launch or
// when a level loads later, and must end with one clear line (file, JSON path, what was expected)
// and exit status 2: no abort, no signal.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/helpers/launch.h"
#include "tests/helpers/run_route20.h"

namespace r20::test {
namespace {

// The menu's level list opens level 1 two seconds after the call; the gameplay scene then loads.
const char* kPlayLevel1 = "seconds 4.2\ncall Main_Menu Select_Level 1\nseconds 3\n";

std::string deep_children(int depth) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

struct BadFileRun {
  const char* name;
  const char* file;        // path under assets/ that is replaced
  std::string content;     // its new text, or kFolder
  bool at_level_load;      // false: at launch; true: when level 1 loads from the menu
  const char* where;       // "file: JSON path" the line must name
  const char* expected;    // words the line must contain
};

class BadFileExits : public ::testing::TestWithParam<BadFileRun> {};

TEST_P(BadFileExits, WithOneLineAndStatus2) {
  const BadFileRun& c = GetParam();
  const auto dir = temp_dir("badfile");
  const auto assets = overlay_assets(dir / "assets", {{c.file, c.content}});
  std::string args = "--headless --data-dir '" + (dir / "data").string() + "' --assets '" + assets.string() + "'";
  if (c.at_level_load) args += " --script '" + write_text(dir / "play.r20", kPlayLevel1).string() + "'";
  else args += " --seconds 1";
  const ProgramRun r = run_route20(args);

  EXPECT_EQ(r.signal, 0) << r.output;
  EXPECT_EQ(r.status, 2) << r.output;
  std::istringstream lines(r.output);
  std::string line, error_line;
  int errors = 0;
  while (std::getline(lines, line))
    if (line.rfind("route20: ", 0) == 0) ++errors, error_line = line;
  EXPECT_EQ(errors, 1) << r.output;
  EXPECT_NE(error_line.find(c.where), std::string::npos) << error_line;
  EXPECT_NE(error_line.find(c.expected), std::string::npos) << error_line;
  EXPECT_EQ(r.output.find("terminate"), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

const std::string kCamera = R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "fov": FOV}]}]})";
std::string camera_fov(const std::string& fov) {
  std::string s = kCamera;
  return s.replace(s.find("FOV"), 3, fov);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, BadFileExits,
    ::testing::Values(
        BadFileRun{"huge_number_in_scene", "scenes/startup.json",
                   R"({"objects": [{"name": "x", "position": [0, 1e309, 0]}]})", false,
                   "startup.json: /objects/0/position/1", "a number that fits a double"},
        BadFileRun{"huge_number_in_level_include", "levels/level01.json",
                   R"({"objects": [{"name": "L", "position": [-1e309, 0, 0]}]})", true,
                   "level01.json: /objects/0/position/0", "a number that fits a double"},
        BadFileRun{"folder_as_scene", "scenes/startup.json", kFolder, false, "startup.json: /:",
                   "a file, not a folder"},
        BadFileRun{"folder_as_include", "levels/level01.json", kFolder, true, "level01.json: /:",
                   "a file, not a folder"},
        BadFileRun{"folder_as_prefab", "prefabs/level/finish.json", kFolder, true, "finish.json: /:",
                   "a file, not a folder"},
        BadFileRun{"folder_as_assets_file", "assets.json", kFolder, false, "assets.json: /:",
                   "a file, not a folder"},
        BadFileRun{"ten_thousand_deep_children", "scenes/startup.json", deep_children(10000), false,
                   "startup.json: /objects/0/children/0/children/0", "nested at most"},
        BadFileRun{"deep_children_within_json_limit", "scenes/startup.json", deep_children(230), false,
                   "startup.json: /objects/0/children/0/children/0", "children nested at most 200 levels"},
        BadFileRun{"unsigned_64_bit_in_int_field", "scenes/startup.json",
                   R"({"objects": [{"name": "C", "components": [{"type": "Canvas", "order": 18446744073709551615}]}]})",
                   false, "startup.json: /objects/0/components/0/order", "a 32-bit integer"},
        BadFileRun{"float_field_overflows", "scenes/startup.json", camera_fov("1e300"), false,
                   "startup.json: /objects/0/components/0/fov", "within float range"},
        BadFileRun{"position_overflows", "levels/level01.json",
                   R"({"objects": [{"name": "L", "position": [0, 0, 1e39]}]})", true,
                   "level01.json: /objects/0/position", "within float range"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace r20::test
