// Cost of the engine's frame: an empty world, and 10,000 live behaviours that each turn their
// object a little (ns per behaviour per frame). Also counts heap allocations in steady-state
// frames, which should be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/register_engine.h"

#include "bench/alloc_counter.h"

namespace r20 {

class Spinner final : public Behaviour {
  R20_COMPONENT(Spinner)
 public:
  void update() override { object().rotate(Vec3(0, 0, 3.0f)); }
};
void Spinner::reflect(TypeBuilder<Spinner>&) {}

namespace {
const Registry& reg() {
  static const Registry r = [] {
    Registry x;
    register_engine_types(x);
    x.add<Spinner>();
    return x;
  }();
  return r;
}

std::unique_ptr<World> make_world(int behaviours) {
  LaunchOptions o;
  o.assets_dir = std::filesystem::temp_directory_path() / ("r20-bench-" + std::to_string(getpid()));
  o.data_dir = o.assets_dir / "data";
  std::filesystem::create_directories(o.data_dir);
  auto w = std::make_unique<World>(reg(), std::move(o));
  SceneObject* root = w->create_object("root");
  for (int i = 0; i < behaviours; ++i) w->create_object("s", root)->add_component<Spinner>();
  w->adopt(root);
  for (int i = 0; i < 3; ++i) w->frame(1.0 / 60.0);  // warm up: on_start, first growth of lists
  return w;
}

void BM_EmptyFrame(benchmark::State& state) {
  auto w = make_world(0);
  for (auto _ : state) w->frame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame);

void BM_Behaviours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto w = make_world(n);
  const long before = g_allocs.load();
  long frames = 0;
  long in_frames = 0;  // allocations inside World::frame itself
  g_trap = std::getenv("R20_TRAP_ALLOC") != nullptr;
  for (auto _ : state) {
    const long a0 = g_allocs.load();
    w->frame(1.0 / 60.0);
    in_frames += g_allocs.load() - a0;
    ++frames;
  }
  g_trap = false;
  state.counters["allocs_in_frames"] = static_cast<double>(in_frames);
  // Seconds per behaviour per frame (printed with an SI prefix: "3.1n" is 3.1 ns).
  state.counters["per_behaviour"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_Behaviours)->Arg(10000);

}  // namespace
}  // namespace r20

BENCHMARK_MAIN();
