// A gameplay frame with level 20 active and the autopilot driving the bus, split into the time
// inside Bullet (the world step, the raycast vehicle's step, ray queries) and everything else; the
// heap allocations of steady-state frames; and the time to load the gameplay scene, again (a
// replay) and as the first load of a launch.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "app/registry.h"
#include "game/shell/scenes.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/assets.h"
#include "packages/autopilot/autopilot.h"

#include "bench/alloc_counter.h"
#include "game/shell/shared_state.h"

namespace r20 {
namespace {

// The gameplay scene's load on its own, for instruction counts that repeat where clock times
// swing: `valgrind --tool=callgrind --toggle-collect='*timed_gameplay_load*' build/bench_gameplay
// --benchmark_filter=FirstAsPlayed` (the parsing threads are counted apart, per thread).
[[gnu::noinline]] void timed_gameplay_load(World& w, benchmark::State& state) {
  const auto t0 = std::chrono::steady_clock::now();
  w.load_scene_now(w.scene_map()[2]);
  state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

struct Gameplay {
  std::unique_ptr<World> world;
  double load_seconds = 0.0;

  explicit Gameplay(int level) {
    LaunchOptions o;
    o.assets_dir = std::filesystem::path(R20_SOURCE_DIR) / "assets";
    o.data_dir = std::filesystem::temp_directory_path() / ("r20-bench-gp-" + std::to_string(getpid()));
    o.load_first_scene = false;
    std::filesystem::create_directories(o.data_dir);
    world = std::make_unique<World>(game_registry(), std::move(o));
    install_physics(*world);
    world->set_scene_map(game_scene_map());
    world->prefs().set_int(keys::Levels, level);
    const auto t0 = std::chrono::steady_clock::now();
    world->load_scene_now(world->scene_map()[2]);
    load_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Autopilot::set_enabled(*world, true);
    for (int i = 0; i < 6 * 60; ++i) world->frame(1.0 / 60.0);  // past the 5 s intro, under way
  }
  ~Gameplay() {
    const auto dir = world->data_dir();
    world.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_GameplayFrameLevel20(benchmark::State& state) {
  Gameplay g(20);
  double total = 0.0;
  long frames = 0;
  const double physics_before = g.world->physics_seconds();
  const long allocs_before = g_allocs.load();
  // R20_TRAP_FRAME=N stops at the first allocation of measured frame N (the run is deterministic).
  const long trap_frame = std::getenv("R20_TRAP_FRAME") ? std::atol(std::getenv("R20_TRAP_FRAME")) : -1;
  long allocating = 0;  // frames that allocated at all: only those where something happens
  for (auto _ : state) {
    const long a0 = g_allocs.load();
    g_trap = frames == trap_frame;
    const auto t0 = std::chrono::steady_clock::now();
    g.world->frame(1.0 / 60.0);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    g_trap = false;
    if (g_allocs.load() > a0) {
      ++allocating;
      if (std::getenv("R20_SHOW_ALLOCS")) std::fprintf(stderr, "frame %ld allocated %ld\n", frames, g_allocs.load() - a0);
    }
    ++frames;
  }
  g_trap = false;
  const double physics = g.world->physics_seconds() - physics_before;
  state.counters["bullet_us"] = physics / static_cast<double>(frames) * 1e6;
  state.counters["rest_us"] = (total - physics) / static_cast<double>(frames) * 1e6;
  state.counters["rest_over_bullet"] = physics > 0 ? (total - physics) / physics : 0.0;
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_allocs.load() - allocs_before) / static_cast<double>(frames);
  // A gate passed writes the save file and plays a sound, a bus stop lists its passengers: those
  // frames allocate; a frame in which nothing happens should not (R20_SHOW_ALLOCS=1 lists them,
  // R20_TRAP_FRAME=N stops in the debugger at the first allocation of frame N).
  state.counters["allocating_frames"] = static_cast<double>(allocating);
}
BENCHMARK(BM_GameplayFrameLevel20)->Iterations(1500);  // 25 s of driving: level 20 takes about 50

void BM_LoadGameplayScene(benchmark::State& state) {
  Gameplay g(20);
  for (auto _ : state) timed_gameplay_load(*g.world, state);
  state.counters["objects"] = static_cast<double>(g.world->objects().size());
}
BENCHMARK(BM_LoadGameplayScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A world of its own for a first-load figure: nothing parsed yet, its own data folder.
std::unique_ptr<World> fresh_world(const char* tag, bool warm_up) {
  LaunchOptions o;
  o.assets_dir = std::filesystem::path(R20_SOURCE_DIR) / "assets";
  o.data_dir = std::filesystem::temp_directory_path() / (std::string("r20-bench-") + tag + "-" + std::to_string(getpid()));
  o.load_first_scene = false;
  o.warm_up_scenes = warm_up;
  std::filesystem::create_directories(o.data_dir);
  auto w = std::make_unique<World>(game_registry(), std::move(o));
  install_physics(*w);
  w->set_scene_map(game_scene_map());
  w->prefs().set_int(keys::Levels, 20);
  return w;
}

void close_fresh_world(std::unique_ptr<World>& w) {
  const auto dir = w->data_dir();
  w.reset();
  std::filesystem::remove_all(dir);
}

// The first load of a launch (from the menu): every scene file is read and parsed too.
void BM_LoadGameplaySceneCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto w = fresh_world("cold", false);
    state.ResumeTiming();
    timed_gameplay_load(*w, state);
    state.PauseTiming();
    close_fresh_world(w);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGameplaySceneCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The first load of a launch as the player meets it: the program starts the start-up scene,
// whose 4 s the gameplay scene's files are parsed behind (warm_up_ms: how long that took, from
// the start-up scene standing), then the menu, then the level.
void BM_LoadGameplaySceneFirstAsPlayed(benchmark::State& state) {
  double warm_ms = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = fresh_world("first", true);
    w->load_scene_now(w->scene_map()[0]);
    const auto w0 = std::chrono::steady_clock::now();
    w->assets().wait_warm_up();
    warm_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
    w->load_scene_now(w->scene_map()[1]);
    state.ResumeTiming();
    timed_gameplay_load(*w, state);
    state.PauseTiming();
    close_fresh_world(w);
    state.ResumeTiming();
  }
  state.counters["warm_up_ms"] = warm_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadGameplaySceneFirstAsPlayed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace r20

BENCHMARK_MAIN();
