// Console lines and command-line flags a hostile or careless user might give: each ends the way
// the table says (0 ran, 1 an expectation failed, 2 refused) with a line that says why, and none
// hangs. The console's command table is what `help`, `route20 --help` and the README list.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/console.h"
#include "tests/engine/core/core_fixture.h"
#include "tests/helpers/launch.h"
#include "tests/helpers/run_route20.h"

namespace r20::test {
namespace {

// One row is one run of the program. The name becomes the test's suffix, so it must be unique and
// hold only letters, digits and underscores, as GoogleTest requires.
struct LineCase {
  const char* name;
  const char* flags;   // extra command-line flags; "SCRIPT" stands for the script file below
  const char* script;  // console lines (may be empty)
  int status;
  const char* says;    // words the output must contain
};

class ConsoleLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConsoleLine, EndsWithItsStatus) {
  const LineCase& c = GetParam();
  // The script file is written even for rows whose flags never name it; with an empty script it is
  // just an unused file in the case's folder.
  const auto dir = temp_dir("lines");
  const auto script = write_text(dir / "s.r20", c.script);
  std::string flags = c.flags;
  // Both placeholders are six characters long, hence the 6, and only the first occurrence is
  // replaced. The quotes keep a path with spaces in one shell word.
  if (const auto at = flags.find("SCRIPT"); at != std::string::npos) flags.replace(at, 6, "'" + script.string() + "'");
  if (const auto at = flags.find("FOLDER"); at != std::string::npos) flags.replace(at, 6, "'" + dir.string() + "'");
  // Runs write their data into the case's own folder. A row that passes --data-dir itself keeps it
  // alone, since a second one would stand beside the value being tested.
  if (flags.find("--data-dir") == std::string::npos) flags += " --data-dir '" + (dir / "data").string() + "'";
  // Standard input is empty, so a run that reads it meets end of file instead of waiting for
  // typing.
  const ProgramRun r = run_route20("--headless " + flags + " </dev/null");
  // Checked apart from the status, so a crash is not taken for an ordinary refusal.
  EXPECT_EQ(r.signal, 0) << r.output;
  EXPECT_EQ(r.status, c.status) << r.output;
  // An empty text is found at position 0 of any output, so rows with "" check only how the run
  // ended.
  EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  std::filesystem::remove_all(dir);
}

// Level 1 is up and driving 7.2 s after it is chosen in the menu.
#define IN_LEVEL_1 "seconds 4.2\ncall Main_Menu Select_Level 1\nseconds 7.2\n"

// Some rows sit just past a limit: 3600.5 against 3600, 216001 against 216000. The level
// 4294967297 is 2^32 + 1, which cut down to 32 bits would become 1, a real level, so it must be
// refused rather than wrapped. The paused time scale is expected both as 0.00001 and as 1e-5,
// which passes only if numbers are compared by value, not by spelling. The tab rows also end one
// value with a tab and a space, which must not count as part of it.
INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleLine,
    ::testing::Values(
        LineCase{"seconds_nan", "--script SCRIPT", "seconds nan\n", 2, "line 1: seconds needs a number from 0 to 3600"},
        LineCase{"seconds_inf", "--script SCRIPT", "seconds inf\n", 2, "line 1: seconds needs a number"},
        LineCase{"seconds_1e30", "--script SCRIPT", "seconds 1e30\n", 2, "line 1: seconds needs a number"},
        LineCase{"seconds_past_the_bound", "--script SCRIPT", "seconds 3600.5\n", 2, "seconds needs a number"},
        LineCase{"seconds_negative", "--script SCRIPT", "seconds -1\n", 2, "seconds needs a number"},
        LineCase{"frames_2_to_63", "--script SCRIPT", "frames 9223372036854775807\n", 2,
                 "line 1: frames needs a count from 0 to 216000"},
        LineCase{"frames_past_the_bound", "--script SCRIPT", "frames 216001\n", 2, "frames needs a count"},
        LineCase{"frames_negative", "--script SCRIPT", "frames -5\n", 2, "frames needs a count"},
        LineCase{"frames_without_count", "--script SCRIPT", "frames\n", 2, "usage: frames N"},
        LineCase{"unknown_command", "--script SCRIPT", "frames 1\nfly away\n", 2, "line 2: unknown command: fly"},
        LineCase{"print_unknown_subject", "--script SCRIPT", "print weather\n", 2, "print what?"},
        LineCase{"expect_number_by_value", "--script SCRIPT", IN_LEVEL_1 "call Game_UI Pause\nexpect scale 0.00001\nexpect volume 0.0\nexpect scale 1e-5\n", 0, ""},
        LineCase{"expect_number_differs", "--script SCRIPT", "expect scale 0.5\n", 1, "line 1: expect scale: wanted 0.5, saw 1"},
        LineCase{"expect_field_after_tabs", "--script SCRIPT", "expect\tfield\tMain_Menu\tCar_Count\t0\n", 0, ""},
        LineCase{"expect_field_value_with_spaces_after_tab", "--script SCRIPT",
                 "seconds 4.2\nexpect field\tSoundManager\tmusicAudioSource\tclip=menu_music playing=true mute=false volume=1\t \n", 0, ""},
        LineCase{"expect_log_after_tab", "--script SCRIPT", "seconds 1\nexpect log\tVideoAd initialise 0000000 (test mode)\n", 0, ""},
        LineCase{"expect_log_missing", "--script SCRIPT", "expect log no such line\n", 1, "saw no such line"},
        LineCase{"help_lists_the_table", "--script SCRIPT", "help\n", 0, "expect enabled NAME TYPE true|false"},
        LineCase{"screenshot_needs_a_window", "--script SCRIPT", "screenshot x.png\n", 2, "screenshot needs a window"},
        LineCase{"call_int_out_of_range", "--script SCRIPT", "seconds 4.2\ncall Main_Menu Select_Level 4294967297\n", 2,
                 "not a 32-bit integer"},
        LineCase{"flag_seconds_nan", "--seconds nan", "", 2, "--seconds nan: expected a number of seconds"},
        LineCase{"flag_seconds_inf", "--seconds inf", "", 2, "--seconds inf: expected a number of seconds"},
        LineCase{"flag_at_nan", "--screenshot x.png --at nan", "", 2, "--at nan: expected a number of seconds"},
        LineCase{"flag_at_negative", "--screenshot x.png --at -1", "", 2, "--at -1: expected"},
        LineCase{"flag_script_is_a_folder", "--script FOLDER", "", 2, "it is a folder"},
        LineCase{"flag_script_empty", "--script ''", "", 2, "--script needs a file"},
        LineCase{"flag_data_dir_empty", "--data-dir ''", "", 2, "--data-dir needs a folder"},
        LineCase{"flag_assets_empty", "--assets ''", "", 2, "--assets needs a folder"},
        LineCase{"flag_unknown", "--fly", "", 2, "unknown option --fly"},
        LineCase{"flag_seconds_runs", "--seconds 0.5", "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Drives a Console inside the test process, without starting the program, so the component's field
// can be read directly after each call.
TEST(Console, FloatArgumentsAreFinite) {
  CoreWorld cw;
  SceneObject* o = cw.w().create_object("P");
  o->add_component<Probe>();
  cw.w().adopt(o);
  cw.frames(1);
  // The checks below use the found component without testing it again, so a missing one has to
  // stop the test here.
  ASSERT_NE(cw.w().find_component<Probe>(), nullptr);
  std::ostringstream out;
  Console console(cw.w(), out);
  // 1e39 fits a double but is beyond the largest float, about 3.4e38, so it would turn infinite
  // only when narrowed; 1e400 is too large even for a double.
  for (const char* bad : {"nan", "inf", "-inf", "1e39", "1e400"}) {
    EXPECT_EQ(console.run_line(std::string("call Probe SetWait ") + bad, 1), Console::BadCommand) << bad;
  }
  // Read once after all the refused calls: none of them may have changed the field before failing.
  EXPECT_EQ(cw.w().find_component<Probe>()->wait, 1.0f) << out.str();
  // A good value through the same call shows that the refusals came from the numbers and not from
  // a wrong name. 2.5 is exact in a float, so plain equality holds.
  EXPECT_EQ(console.run_line("call Probe SetWait 2.5", 2), Console::Ok);
  EXPECT_EQ(cw.w().find_component<Probe>()->wait, 2.5f);
}

// The README's console section is the table itself: a command added, renamed or dropped in one
// and not the other fails here.
TEST(Console, ReadmeListsTheCommandTable) {
  // If the file cannot be opened the text stays empty, and the search for the heading fails the
  // test.
  std::ifstream in(std::filesystem::path(R20_SOURCE_DIR) / "README.md");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string readme = ss.str();
  const auto section = readme.find("## The console");
  ASSERT_NE(section, std::string::npos);
  const auto open = readme.find("```\n", section);
  ASSERT_NE(open, std::string::npos);
  const auto close = readme.find("```\n", open + 4);
  ASSERT_NE(close, std::string::npos);
  // Adding 4 skips the three backticks and newline of the opening fence. With open at 100 and
  // close at 300, the 196 characters from 104 are compared, including the newline before the
  // closing fence, so the help text must end with one too.
  EXPECT_EQ(readme.substr(open + 4, close - open - 4), Console::help_text())
      << "paste the output of `route20 --help` (after \"console commands\") into the README";
}

// Runs the real program: the table must appear in its output as one unbroken block.
TEST(Console, HelpFlagPrintsTheTable) {
  const ProgramRun r = run_route20("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find(Console::help_text()), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ROUTE20_ASSETS"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace r20::test
