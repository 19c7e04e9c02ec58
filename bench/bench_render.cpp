// Frame time of the gameplay view at 1280 x 720 in a real GL window (Mesa's software renderer
// where there is no GPU), split into the scene update and the drawing. Runs under the offscreen
// video driver when there is no display.
//
//   bench_render [LEVEL] [FRAMES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/register_engine.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/window.h"
#include "engine/render/scene_drawer.h"
#include "game/register_game.h"
#include "game/shell/scenes.h"
#include "game/shell/shared_state.h"
#include "packages/autopilot/autopilot.h"
#include "packages/register_packages.h"

int main(int argc, char** argv) {
  using namespace r20;
  // The game's types, as the program registers them; the benchmark needs nothing of the program.
  Registry registry;
  register_engine_types(registry);
  register_package_types(registry);
  register_game_types(registry);
  using clock = std::chrono::steady_clock;
  const int level = argc > 1 ? std::atoi(argv[1]) : 1;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 600;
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
    world.load_scene_now(world.scene_map()[2]);
    Autopilot::set_enabled(world, true);
    for (int i = 0; i < 6 * 60; ++i) world.frame(1.0 / 60.0);  // past the intro
    double update = 0, draw = 0;
    for (int i = 0; i < frames; ++i) {
      const auto t0 = clock::now();
      world.frame(1.0 / 60.0);
      const auto t1 = clock::now();
      const glm::ivec2 size = window.drawable_size();
      drawer.draw(world, size.x, size.y);
      renderer.finish();  // count the drawing itself, not only the queuing of it
      renderer.end_frame();
      const auto t2 = clock::now();
      update += std::chrono::duration<double>(t1 - t0).count();
      draw += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto& fs = renderer.frame_stats();
    const auto& ls = drawer.list_stats();
    std::printf("last frame: %d draw calls (%d for shadows), %d triangles; %d renderers, %d merged into %d patches, %d culled, %d list rebuilds\n",
                fs.draw_calls, fs.shadow_draw_calls, fs.triangles, ls.renderers, ls.batched, ls.batches, ls.culled, ls.rebuilds);
    std::printf("render level=%d %dx%d frames=%d update_ms=%.3f draw_ms=%.3f frame_ms=%.3f fps=%.1f gl=%s\n", level,
                window.drawable_size().x, window.drawable_size().y, frames, update / frames * 1e3, draw / frames * 1e3,
                (update + draw) / frames * 1e3, frames / (update + draw), window.gl_description().c_str());
  }
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("r20-bench-render-" + std::to_string(getpid())));
  return 0;
}
