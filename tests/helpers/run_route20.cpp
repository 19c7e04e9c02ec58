/*
 * Runs the built program through the shell and reports its output and how it ended, and prepares
 * asset folders for such runs. An overlay is made of links to the real assets, with real files
 * only where a test replaces something.
 */
#include "tests/helpers/run_route20.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "tests/helpers/launch.h"

namespace r20::test {

namespace fs = std::filesystem;

std::string route20_bin() {
  // Without the variable, the program is looked for beside the running test executable.
  if (const char* b = std::getenv("ROUTE20_BIN")) return b;
  return (fs::read_symlink("/proc/self/exe").parent_path() / "route20").string();
}

ProgramRun run_route20(const std::string& args, const std::string& wrapper) {
  return run_route20_at(route20_bin(), args, wrapper);
}

ProgramRun run_route20_at(const std::string& program, const std::string& args, const std::string& wrapper) {
  // The program's path is quoted, but args and wrapper are left for the shell to split. Errors
  // join the normal output.
  const std::string cmd = wrapper + " env SDL_AUDIODRIVER=dummy '" + program + "' " + args + " 2>&1";
  ProgramRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int st = pclose(p);
  if (WIFEXITED(st)) {
    // For example, 139 becomes signal 11 with status -1.
    r.status = WEXITSTATUS(st);
    // The shell reports a child killed by a signal as 128 + the signal.
    if (r.status > 128) r.signal = r.status - 128, r.status = -1;
  } else if (WIFSIGNALED(st)) {
    r.signal = WTERMSIG(st);
  }
  return r;
}

fs::path write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

namespace {
// Links every entry of `from` into `to`, descending only into folders that hold a replaced entry.
void link_tree(const fs::path& from, const fs::path& to, const std::string& rel,
               const std::map<std::string, std::string>& replaced) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    const std::string name = rel + e.path().filename().string();
    // Left unlinked: writing the replacement through a link would change the real asset.
    if (replaced.count(name)) continue;
    bool holds = false;
    // Replacing "scenes/a.json" makes "scenes" a real folder with its other entries linked, while
    // folders beside it are linked whole. The added slash stops "scene" from matching
    // "scenes/a.json".
    for (const auto& [k, v] : replaced)
      if (k.rfind(name + "/", 0) == 0) holds = true;
    if (holds && e.is_directory()) link_tree(e.path(), to / e.path().filename(), name + "/", replaced);
    else fs::create_symlink(e.path(), to / e.path().filename());
  }
}
}  // namespace

fs::path overlay_assets(const fs::path& dir, const std::map<std::string, std::string>& replaced) {
  link_tree(real_assets(), dir, "", replaced);
  for (const auto& [rel, text] : replaced) {
    // The text kFolder asks for a folder at that path instead of a file.
    if (text == kFolder) fs::create_directories(dir / rel);
    else write_text(dir / rel, text);
  }
  return dir;
}

}  // namespace r20::test
