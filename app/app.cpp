#include "app/app.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "app/console.h"
#include "app/options.h"
#include "app/registry.h"
#include "app/scenes.h"
#include "engine/core/world.h"
#include "engine/physics_install.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/loader.h"

namespace r20 {

namespace {

std::filesystem::path find_assets(const Options& o) {
  if (o.assets_dir) return *o.assets_dir;
  if (const char* e = std::getenv("ROUTE20_ASSETS"); e && *e) return e;
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    const std::filesystem::path exe = std::string(buf, static_cast<std::size_t>(n));
    for (auto p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets",
                   exe.parent_path().parent_path() / "share" / "route20" / "assets"})
      if (std::filesystem::exists(p / "scenes")) return p;
  }
  return std::filesystem::path(R20_SOURCE_DIR) / "assets";
}

// The start-up scene is there before the first frame, so a script starts in scene 0.
void load_startup_scene(World& w) { w.load_scene_now(w.scene_map().front()); }

std::unique_ptr<World> make_world(const Options& o) {
  LaunchOptions lo;
  lo.assets_dir = find_assets(o);
  lo.data_dir = o.data_dir ? *o.data_dir : Prefs::default_dir();
  lo.load_first_scene = false;
  auto w = std::make_unique<World>(game_registry(), std::move(lo));
  install_physics(*w);
  w->set_scene_map(game_scene_map());
  w->log().set_sink([](LogLevel level, const std::string& line) {
    if (level == LogLevel::Debug) std::cout << "log: " << line << "\n";
    else std::cerr << (level == LogLevel::Warning ? "warning: " : "error: ") << line << "\n";
  });
  load_startup_scene(*w);
  return w;
}

int run_headless(const Options& o) {
  auto world = make_world(o);
  Console console(*world, std::cout);
  if (o.script) {
    if (*o.script == "-") return console.run_script(std::cin);
    std::ifstream in(*o.script);
    if (!in) {
      std::cerr << "route20: cannot read script " << *o.script << "\n";
      return 2;
    }
    return console.run_script(in);
  }
  const double limit = o.max_seconds > 0 ? o.max_seconds : 60.0;
  while (world->real_time() < limit && !world->quit_requested()) console.frame();
  return 0;
}

}  // namespace

int run_app(int argc, char** argv) {
  std::string error;
  auto opts = parse_options(argc, argv, error);
  if (!opts) {
    std::cerr << "route20: " << error << "\n" << usage_text();
    return 2;
  }
  if (opts->help) {
    std::cout << usage_text();
    return 0;
  }
  if (opts->version) {
    std::cout << "route20 0.1.0\n";
    return 0;
  }
  try {
    return run_headless(*opts);
  } catch (const SceneError& e) {
    std::cerr << "route20: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace r20
