// Frame time of the gameplay view at 1280 x 720 in a real GL window (Mesa's software renderer
// where there is no GPU), split into the scene update and the drawing. Runs under the offscreen
// video driver when there is no display.
//
//   bench_render [LEVEL] [FRAMES] [--passes] [--without PASS] [--screenshot FILE] [--touch]
//
// --passes runs the frames again with each pass left out in turn and prints what each one costs
// (the shadows include their lookups in the scene's shading; the rest is clearing and presenting).
// --without PASS (shadows, opaque, sky, blended, ui; repeatable) leaves passes out of every run.
// --screenshot FILE writes a PNG of the view after the run: the same frame every time, so that
// pictures before and after a change to the drawing can be compared pixel for pixel.
// --touch draws the view as played on a touch screen: with the on-screen driving buttons.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/register_engine.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/window.h"
#include "engine/render/scene_drawer.h"
#include "engine/ui/screen.h"
#include "game/register_game.h"
#include "game/shell/scenes.h"
#include "game/shell/shared_state.h"
#include "packages/autopilot/autopilot.h"
#include "packages/register_packages.h"

namespace {

// Processor time of every thread of the process (the driver's too): steadier than the clock on a
// busy machine, where the wall time mostly measures the neighbours.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// This thread's own: what the frame asks of the thread that queues it. With a GPU the driver's
// share of it shrinks (the software one also shades the corners and sorts triangles into tiles
// here), so it bounds what a GPU-backed run's frame needs of the processor.
double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame drawn, finished and presented; returns when the drawing was done (before presenting).
// Not inlined, so that a profiler can count it alone:
//   valgrind --tool=callgrind --toggle-collect='*draw_frame*' (LP_NUM_THREADS=0 draws in this thread)
[[gnu::noinline]] std::chrono::steady_clock::time_point draw_frame(r20::World& world, r20::SceneDrawer& drawer,
                                                                    r20::gl::Renderer& renderer, r20::gl::Window& window) {
  const glm::ivec2 size = window.drawable_size();
  drawer.draw(world, size.x, size.y);
  renderer.finish();  // count the drawing itself, not only the queuing of it
  const auto drawn = std::chrono::steady_clock::now();
  renderer.end_frame();
  return drawn;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace r20;
  // The game's types, as the program registers them; the benchmark needs nothing of the program.
  Registry registry;
  register_engine_types(registry);
  register_package_types(registry);
  register_game_types(registry);
  using clock = std::chrono::steady_clock;
  int level = 1, frames = 600, numbers = 0;
  bool passes = false, touch = false;
  const char* screenshot = nullptr;
  unsigned drawn = r20::gl::all_passes;
  const struct {
    const char* name;
    unsigned pass;
  } parts[] = {{"shadows", r20::gl::pass_shadows}, {"opaque", r20::gl::pass_opaque}, {"sky", r20::gl::pass_sky},
               {"blended", r20::gl::pass_blended}, {"ui", r20::gl::pass_ui}};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--passes") == 0) passes = true;
    else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--touch") == 0) touch = true;
    else if (std::strcmp(argv[i], "--without") == 0 && i + 1 < argc) {
      const char* name = argv[++i];
      bool known = false;
      for (const auto& p : parts)
        if (std::strcmp(p.name, name) == 0) drawn &= ~p.pass, known = true;
      if (!known) {
        std::fprintf(stderr, "bench_render: --without %s: expected shadows, opaque, sky, blended or ui\n", name);
        return 2;
      }
    }
    else if (numbers++ == 0) level = std::atoi(argv[i]);
    else frames = std::atoi(argv[i]);
  }
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  LaunchOptions o;
  o.assets_dir = std::filesystem::path(R20_SOURCE_DIR) / "assets";
  o.data_dir = std::filesystem::temp_directory_path() / ("r20-bench-render-" + std::to_string(getpid()));
  o.load_first_scene = false;
  std::filesystem::create_directories(o.data_dir);
  {
    World world(registry, std::move(o));
    install_physics(world);
    world.set_scene_map(game_scene_map());
    world.prefs().set_int(keys::Levels, level);
    gl::WindowOptions wo;
    wo.width = 1280;
    wo.height = 720;
    wo.vsync = false;
    gl::Window window(wo);
    gl::Renderer renderer(window);
    SceneDrawer drawer(renderer);
    Screen::of(world).touched = touch;
    // Every run drives the same stretch of the level, from the start.
    auto start = [&] {
      world.load_scene_now(world.scene_map()[2]);
      Autopilot::set_enabled(world, true);
      for (int i = 0; i < 6 * 60; ++i) world.frame(1.0 / 60.0);  // past the intro
    };
    struct Cost {
      double update = 0, draw = 0, present = 0;  // seconds a frame
      double cpu = 0;                             // processor seconds a frame, drawing and presenting
      double main_cpu = 0;                        // of them, this thread's (waits not counted)
      double best = 1e9;                          // the quickest frame's drawing and presenting
      double median = 0;                          // the middle frame's drawing and presenting: a neighbour's
                                                  // burst moves it less than the mean
      int map_renders = 0;                        // frames that drew the kept shadow map again
      long allocations = 0;                       // our own heap allocations while drawing
    };
    auto run = [&](unsigned which) {
      start();
      renderer.set_passes(which);
      // The driver builds its shader variants as each new state is first drawn: not counted.
      for (int i = 0; i < std::min(frames, 30); ++i) {
        world.frame(1.0 / 60.0);
        const glm::ivec2 size = window.drawable_size();
        drawer.draw(world, size.x, size.y);
        renderer.end_frame();
      }
      Cost c;
      std::vector<double> each(static_cast<std::size_t>(frames));
      for (int i = 0; i < frames; ++i) {
        const auto t0 = clock::now();
        world.frame(1.0 / 60.0);
        const auto t1 = clock::now();
        const double c1 = cpu_seconds(), m1 = thread_cpu_seconds();
        const long a1 = g_allocs.load();
        const auto t2 = draw_frame(world, drawer, renderer, window);
        c.allocations += g_allocs.load() - a1;
        const auto t3 = clock::now();
        c.cpu += cpu_seconds() - c1;
        c.main_cpu += thread_cpu_seconds() - m1;
        c.map_renders += renderer.frame_stats().shadow_map_renders;
        each[static_cast<std::size_t>(i)] = std::chrono::duration<double>(t3 - t1).count();
        c.best = std::min(c.best, each[static_cast<std::size_t>(i)]);
        c.update += std::chrono::duration<double>(t1 - t0).count();
        c.draw += std::chrono::duration<double>(t2 - t1).count();
        c.present += std::chrono::duration<double>(t3 - t2).count();
      }
      std::nth_element(each.begin(), each.begin() + frames / 2, each.end());
      c.median = frames > 0 ? each[static_cast<std::size_t>(frames / 2)] : 0.0;
      c.update /= frames;
      c.draw /= frames;
      c.present /= frames;
      c.cpu /= frames;
      c.main_cpu /= frames;
      return c;
    };
    const Cost all = run(drawn);
    if (screenshot) {
      const glm::ivec2 size = window.drawable_size();
      drawer.draw(world, size.x, size.y);
      renderer.read_pixels_png(screenshot);
      renderer.end_frame();
      std::printf("wrote %s\n", screenshot);
    }
    const auto& fs = renderer.frame_stats();
    const auto& ls = drawer.list_stats();
    std::printf("last frame: %d draw calls (%d for shadows), %d triangles; %d renderers, %d merged into %d patches, %d culled, %d list rebuilds\n",
                fs.draw_calls, fs.shadow_draw_calls, fs.triangles, ls.renderers, ls.batched, ls.batches, ls.culled, ls.rebuilds);
    std::printf("kept shadow map drawn again on %d of %d frames; %ld heap allocations while drawing them\n", all.map_renders,
                frames, all.allocations);
    const double frame = all.update + all.draw + all.present;
    std::printf("render level=%d %dx%d frames=%d update_ms=%.3f draw_ms=%.3f present_ms=%.3f frame_ms=%.3f fps=%.1f draw_cpu_ms=%.3f best_draw_ms=%.3f median_draw_ms=%.3f main_cpu_ms=%.3f gl=%s\n", level,
                window.drawable_size().x, window.drawable_size().y, frames, all.update * 1e3, all.draw * 1e3,
                all.present * 1e3, frame * 1e3, 1.0 / frame, all.cpu * 1e3, all.best * 1e3, all.median * 1e3,
                all.main_cpu * 1e3, window.gl_description().c_str());
    if (passes) {
      // A pass's cost is what the drawing saves without it.
      std::printf("pass      wall ms  cpu ms  best ms\n");
      double wall = 0, cpu = 0, best = 0;
      for (const auto& p : parts) {
        const Cost without = run(drawn & ~p.pass);
        const double w = all.draw + all.present - without.draw - without.present, c = all.cpu - without.cpu,
                     b = all.best - without.best;
        wall += w;
        cpu += c;
        best += b;
        std::printf("%-8s %8.3f %7.3f %8.3f\n", p.name, w * 1e3, c * 1e3, b * 1e3);
      }
      const Cost none = run(0);
      std::printf("%-8s %8.3f %7.3f %8.3f  (clear and present: nothing drawn)\n", "none", (none.draw + none.present) * 1e3,
                  none.cpu * 1e3, none.best * 1e3);
      std::printf("%-8s %8.3f %7.3f %8.3f  (the whole frame less the passes above)\n", "rest",
                  (all.draw + all.present - wall) * 1e3, (all.cpu - cpu) * 1e3, (all.best - best) * 1e3);
    }
  }
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("r20-bench-render-" + std::to_string(getpid())));
  return 0;
}
