/*
 * Turns the command line into one run of the game and an exit status. Options are parsed first,
 * and help and version answer at once; otherwise a World is built with assets, saved data, physics
 * and a start-up scene, and a run function advances it frame by frame. The window and headless
 * runs both drive the World through a Console and differ mainly in sound and in the hooks that
 * Console gets. In each of them the World is created before the Console, so it is destroyed after
 * it.
 */
#include "app/app.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "app/console.h"
#include "app/desktop/desktop.h"
#include "app/level_run.h"
#include "app/options.h"
#include "app/registry.h"
#ifdef __EMSCRIPTEN__
#include "app/web/browser_run.h"
#endif
#include "game/shell/scenes.h"
#include "packages/autopilot/autopilot.h"
#include "engine/audio/sdl_mixer_audio.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/loader.h"

namespace r20 {

namespace {

// The first source that applies wins. A path from the option or the environment is returned
// without checking that it exists, so a mistyped one is not quietly replaced by another folder.
std::filesystem::path find_assets(const Options& o) {
  if (o.assets_dir) return *o.assets_dir;
  if (const char* e = std::getenv("ROUTE20_ASSETS"); e && *e) return e;
  char buf[4096];
  // readlink adds no terminating zero, so the string is built from the returned length. A result
  // of -1 skips to the source tree.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    const std::filesystem::path exe = std::string(buf, static_cast<std::size_t>(n));
    // For /opt/r/bin/route20 this tries /opt/r/bin/assets, /opt/r/assets and
    // /opt/r/share/route20/assets, and takes the first that holds a scenes entry.
    for (auto p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets",
                   exe.parent_path().parent_path() / "share" / "route20" / "assets"})
      if (std::filesystem::exists(p / "scenes")) return p;
  }
  return std::filesystem::path(R20_SOURCE_DIR) / "assets";
}

std::unique_ptr<World> make_world(const Options& o, bool with_sound) {
  LaunchOptions lo;
  lo.assets_dir = find_assets(o);
  lo.data_dir = o.data_dir ? *o.data_dir : Prefs::default_dir("route20", "ROUTE20_DATA_DIR");
  // The scene map is set only after the World exists, so the first scene is loaded by hand at the
  // end.
  lo.load_first_scene = false;
  lo.warm_up_scenes = true;
  std::string why;
  if (with_sound) {
    lo.audio = SdlMixerAudio::create_or_silent(&why);
    if (!why.empty()) std::cerr << "route20: no sound (" << why << ")\n";
  }
  auto w = std::make_unique<World>(game_registry(), std::move(lo));
  install_physics(*w);
  w->set_scene_map(game_scene_map());
  // Debug lines share standard output with the console's replies, and the "log: " prefix tells
  // them apart.
  w->log().set_sink([](LogLevel level, const std::string& line) {
    if (level == LogLevel::Debug) std::cout << "log: " << line << "\n";
    else std::cerr << (level == LogLevel::Warning ? "warning: " : "error: ") << line << "\n";
  });
  // The start-up scene is there before the first frame, so a script starts in scene 0.
  w->load_scene_now(w->scene_map().front());
  return w;
}

// Console hooks shared by the window and headless runs.
Console::Hooks console_hooks(World& world, const Options& o) {
  // Besides filling the hooks, this applies the driver options to the world at once. The autopilot
  // hook keeps a pointer, so the world must outlive it.
  Console::Hooks h;
  World* w = &world;
  h.autopilot = [w](bool on) { Autopilot::set_enabled(*w, on); };
  if (o.autopilot) Autopilot::set_enabled(world, true);
  if (o.reference_driver) Autopilot::set_reference(world, true);
  if (o.human_driver) Autopilot::set_handicap(world, Handicap::fair_human());
  return h;
}

int run_script(Console& console, const std::string& script) {
  if (script == "-") return console.run_script(std::cin);
  std::error_code ec;
  // Opening a folder as a stream can succeed and then read no lines, which would look like an
  // empty script that passed.
  if (std::filesystem::is_directory(script, ec)) {
    std::cerr << "route20: cannot read script " << script << ": it is a folder\n";
    return 2;
  }
  std::ifstream in(script);
  if (!in) {
    std::cerr << "route20: cannot read script " << script << "\n";
    return 2;
  }
  return console.run_script(in);
}

int run_headless(const Options& o) {
  auto world = make_world(o, false);
  Console console(*world, std::cout, console_hooks(*world, o));
  if (o.script) return run_script(console, *o.script);
  if (o.level > 0) return play_level(*world, console, o.level, o.vehicle, std::cout);
  // With neither script nor level, the run stops after 60 seconds of world time unless a positive
  // limit was given.
  const double limit = o.max_seconds > 0 ? o.max_seconds : 60.0;
  while (world->real_time() < limit && !world->quit_requested()) console.frame();
  return 0;
}

int run_window(const Options& o) {
  auto world = make_world(o, true);
  std::unique_ptr<Desktop> window;
  try {
    window = std::make_unique<Desktop>(*world, o);
  } catch (const std::runtime_error& e) {
    // The headless run builds its own World, so this one is released first.
    world.reset();
    std::cerr << "route20: cannot open a window (" << e.what() << ").\n"
              << "Playing headless instead; use --headless to choose this directly.\n";
    Options h = o;
    h.headless = true;
    // With nothing else asked for, the fallback plays level 1 on autopilot. The comma puts both
    // assignments under the condition.
    if (!h.script && h.level == 0) h.level = 1, h.autopilot = true;
    return run_headless(h);
  }
  Desktop& desktop = *window;
  bool closed = false;
  Console::Hooks hooks = console_hooks(*world, o);
  // A closed window becomes a quit request, which ends the script loops that wait for frames.
  hooks.step = [&] {
    if (!desktop.poll()) closed = true;
    if (closed) world->quit();
    desktop.frame();
  };
  hooks.screenshot = [&](const std::string& f) {
    desktop.screenshot(f);
    return true;
  };
  hooks.rect = [&](const std::string& name, std::string& out) {
    float x, y, w, h;
    if (!desktop.window_rect(name, x, y, w, h)) return false;
    // The casts drop the fraction, so 12.7 is written as 12.
    out = std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + " " +
          std::to_string(static_cast<int>(w)) + " " + std::to_string(static_cast<int>(h));
    return true;
  };
  Console console(*world, std::cout, hooks);
  if (o.script) return run_script(console, *o.script);
  if (o.level > 0) return play_level(*world, console, o.level, o.vehicle, std::cout);
  while (!world->quit_requested() && !closed) {
    // Tested before the time limit, so a picture due at the very second the run ends is still
    // taken.
    if (o.screenshot && world->real_time() >= o.screenshot_at) {
      desktop.screenshot(*o.screenshot);  // taken as the next frame is drawn, then the run ends
      console.frame();
      break;
    }
    if (o.max_seconds > 0 && world->real_time() >= o.max_seconds) break;
    console.frame();
  }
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
    std::cout << usage_text() << "\nconsole commands (--script FILE, one a line, # starts a comment):\n"
              << Console::help_text();
    return 0;
  }
  if (opts->version) {
    std::cout << "route20 0.1.0\n";
    return 0;
  }
  // A SceneError from building the world or from the run itself ends with status 2, as a bad
  // command line does.
  try {
#ifdef __EMSCRIPTEN__
    if (!opts->headless) return run_browser(*opts, make_world(*opts, true));
#endif
    return opts->headless ? run_headless(*opts) : run_window(*opts);
  } catch (const SceneError& e) {
    std::cerr << "route20: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace r20
