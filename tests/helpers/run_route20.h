#pragma once
// Runs the route20 program as a player or CI would, and collects what it printed and how it ended.
#include <filesystem>
#include <map>
#include <string>

namespace r20::test {

std::string route20_bin();

struct ProgramRun {
  int status = -1;      // exit status, -1 when the program did not exit normally
  int signal = 0;       // the signal that ended it, 0 when it exited
  std::string output;   // standard output and standard error together
};

// Runs `route20 ARGS` (a shell fragment) with the dummy audio driver; `wrapper` goes in front of
// the program (`timeout 60`, a command that changes the user).
ProgramRun run_route20(const std::string& args, const std::string& wrapper = "");
// The same with a copy of the program elsewhere.
ProgramRun run_route20_at(const std::string& program, const std::string& args, const std::string& wrapper = "");

// Writes `text` to a file, making its folders.
std::filesystem::path write_text(const std::filesystem::path& file, const std::string& text);

// A folder that looks like the game's assets/ (links to the real files) with some entries
// replaced: a relative path mapped to file text, or to kFolder for an empty folder in its place.
inline const std::string kFolder = "<folder>";
std::filesystem::path overlay_assets(const std::filesystem::path& dir, const std::map<std::string, std::string>& replaced);

}  // namespace r20::test
