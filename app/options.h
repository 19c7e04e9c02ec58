#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace r20 {

struct Options {
  bool headless = false;
  bool autopilot = false;
  bool reference_driver = false;  // the autopilot keeps to the centre line and yields to no one
  bool human_driver = false;      // the autopilot drives with a fair human's pace and reaction time
  std::optional<std::string> script;  // "-" = standard input
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> assets_dir;
  int level = 0;       // --level N: play level N from the menu, then print the outcome
  int vehicle = 0;     // --vehicle I
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::optional<std::string> screenshot;  // --screenshot FILE --at SECONDS
  double screenshot_at = 0.0;
  double max_seconds = 0.0;  // --seconds S: stop after S seconds of real (game-clock) time
  bool help = false, version = false;
};

// Longest run --seconds and --at may name: a day.
inline constexpr double kMaxRunSeconds = 86400.0;

// Parses the command line; on a bad argument returns nullopt and fills `error`.
std::optional<Options> parse_options(int argc, char** argv, std::string& error);
const char* usage_text();

}  // namespace r20
