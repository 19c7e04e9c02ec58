// Steady gameplay frames allocate nothing: a level 20 drive on the autopilot (traffic to yield
// to, the HUD pointer counting down metres, the bus under way) is run in a helper program that
// counts every heap allocation, since only a process of its own can replace the allocator. A
// frame in which something happens (a gate passed saves and plays a sound) may allocate; an
// allocation made every frame or every few frames shows as hundreds of allocating frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/helpers/launch.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProbeResult {
  long frames = -1, allocating = -1, allocations = -1;
  std::string output;
};

ProbeResult run_probe(int level, long frames) {
  ProbeResult r;
  const fs::path probe = fs::read_symlink("/proc/self/exe").parent_path() / "frame_alloc_probe";
  if (!fs::exists(probe)) {
    r.output = "build frame_alloc_probe next to the test binary: " + probe.string();
    return r;
  }
  const fs::path dir = r20::test::temp_dir("r20-frame-allocs");
  const fs::path out = dir / "probe.out";
  std::string exe = probe.string(), assets = r20::test::real_assets().string(), data = (dir / "data").string();
  std::string lv = std::to_string(level), n = std::to_string(frames);
  char* argv[] = {exe.data(), assets.data(), data.data(), lv.data(), n.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  fs::remove_all(dir);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  std::sscanf(r.output.c_str(), "frames=%ld allocating=%ld allocations=%ld", &r.frames, &r.allocating, &r.allocations);
  return r;
}

TEST(FrameAllocations, Level20DriveAllocatesOnlyWhenSomethingHappens) {
  const long frames = 1500;  // 25 s of driving past the intro
  const ProbeResult r = run_probe(20, frames);
  ASSERT_EQ(r.frames, frames) << r.output;
  // A handful of gates and stops in 25 s; one allocation per step of anything runs to ~1500.
  EXPECT_LE(r.allocating, frames / 50) << r.output;
}

}  // namespace
