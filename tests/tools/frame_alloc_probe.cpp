// Drives a gameplay level on the autopilot and counts the frames that touched the heap, for the
// FrameAllocations test: steady driving must allocate nothing, so only the few frames in which
// something happens (a gate passed writes the save file, a sound starts) may. It counts every
// allocation of this process (it replaces the global allocation functions), which is why it is a
// program of its own and not part of the test binary.
// Usage: frame_alloc_probe ASSETS_DIR DATA_DIR LEVEL FRAMES
// Prints "frames=F allocating=A allocations=N".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"
#include "packages/autopilot/autopilot.h"
#include "tests/tools/probe_world.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR DATA_DIR LEVEL FRAMES\n", argv[0]);
    return 2;
  }
  const int level = std::atoi(argv[3]);
  const long frames = std::atol(argv[4]);
  if (level < 1 || frames < 1) {
    std::fprintf(stderr, "frame_alloc_probe: LEVEL and FRAMES must be positive\n");
    return 2;
  }
  auto world = r20::test::probe_world(argv[1], argv[2]);
  world->prefs().set_int(r20::keys::Levels, level);
  world->load_scene_now(world->scene_map()[2]);
  r20::Autopilot::set_enabled(*world, true);
  for (int i = 0; i < 6 * 60; ++i) world->frame(1.0 / 60.0);  // past the intro and under way

  long allocating = 0;
  const long before = g_allocs.load();
  for (long i = 0; i < frames; ++i) {
    const long a0 = g_allocs.load();
    world->frame(1.0 / 60.0);
    if (g_allocs.load() > a0) ++allocating;
  }
  std::printf("frames=%ld allocating=%ld allocations=%ld\n", frames, allocating, g_allocs.load() - before);
  return 0;
}
