#pragma once
// The console: one command a line, in the game's own names, so a scenario reads like the game's
// scripts. Used by --script (files or standard input) and by tests.
//
// The commands are one table in console.cpp: each entry has its words, its arguments, its help
// line and its handler; `print` and `expect` share one table of subjects. `help` (and
// `route20 --help`) prints the table, and the README's console section is checked against it.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace r20 {

class World;
struct ConsoleCommands;

class Console {
 public:
  enum Result { Ok = 0, ExpectFailed = 1, BadCommand = 2, Quit = 3 };
  struct Hooks {
    std::function<void(bool)> autopilot;   // autopilot on/off
    std::function<void()> step;            // runs one frame (default: 1/60 s of simulated time)
    std::function<bool(const std::string&)> screenshot;  // writes a PNG of the next frame
    // Where a user-interface object was drawn, in window coordinates: "x y w h".
    std::function<bool(const std::string&, std::string&)> rect;
  };

  // One `frames` or `seconds` command runs at most an hour of play, so that a typo such as
  // `seconds 1e30` ends with a clear error instead of running for ever.
  static constexpr std::int64_t kMaxFrames = 216000;
  static constexpr double kMaxSeconds = 3600.0;

  Console(World& world, std::ostream& out, Hooks hooks = {});
  // Runs one line; `line_no` is for messages.
  Result run_line(const std::string& line, int line_no);
  // Runs a whole script; returns the process exit status (0, 1 or 2).
  int run_script(std::istream& in);
  void frame();  // one frame of 1/60 s

  // Every command with its arguments and what it does, one a line (what `help` prints).
  static std::string help_text();

 private:
  friend struct ConsoleCommands;
  Result fail(int line_no, const std::string& what);

  World& world_;
  std::ostream& out_;
  Hooks hooks_;
};

// Splits a command line into words at spaces and tabs; "double quoted" words keep their spaces.
std::vector<std::string> split_command(const std::string& line);

}  // namespace r20
