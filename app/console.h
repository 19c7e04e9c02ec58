#pragma once
// The console: one command a line, in the game's own names, so a scenario reads like the game's
// scripts. Used by --script (files or standard input) and by tests.
//
//   frames N | seconds S | call TYPE OP [ARG] | click NAME | key down KEY | key up KEY
//   autopilot on|off | teleport TYPE [INDEX] | teleport tag TAG [INDEX]
//   set prefs KEY VALUE | print scene | print prefs KEY | print field TYPE FIELD
//   print count TYPE FIELD | print scale | print volume | print object NAME
//   expect scene N | expect prefs KEY VALUE | expect field TYPE FIELD VALUE
//   expect count TYPE FIELD N | expect scale VALUE | expect volume VALUE
//   expect log TEXT | expect no-log TEXT | log clear | quit
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace r20 {

class World;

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

  Console(World& world, std::ostream& out, Hooks hooks = {});
  // Runs one line; `line_no` is for messages.
  Result run_line(const std::string& line, int line_no);
  // Runs a whole script; returns the process exit status (0, 1 or 2).
  int run_script(std::istream& in);
  void frame();  // one frame of 1/60 s

 private:
  Result fail(int line_no, const std::string& what);
  Result expect(int line_no, const std::string& what, const std::string& want, const std::string& saw);
  bool count_of(const std::string& type, const std::string& field, int& out, std::string& err);
  bool enabled_of(const std::string& name, const std::string& type, std::string& out, std::string& err);
  bool value_of(const std::vector<std::string>& args, std::size_t first, std::string& out, std::string& err);

  World& world_;
  std::ostream& out_;
  Hooks hooks_;
};

// Splits a command line into words; "double quoted" words keep their spaces.
std::vector<std::string> split_command(const std::string& line);

}  // namespace r20
