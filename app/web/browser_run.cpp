// The game in a browser page. The page owns the loop: one game frame per animation frame. After
// each frame the page's script is told the frame number, the scene and how many gamepads are
// open, and it may ask where a control is drawn and whether the player could press it
// (read-only; tests wait on these rather than on the clock). Leaving the game (the menu's Quit,
// the pause panel's quit) ends the loop, closes the window and the sound, and hands over to the
// page, which stores the saves and says the tab can be closed: a page cannot close a tab the
// player opened.
#include "app/web/browser_run.h"

#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/desktop/desktop.h"
#include "engine/core/world.h"
#include "engine/ui/reachable.h"
#include "engine/ui/widgets.h"
#include "packages/autopilot/autopilot.h"

namespace r20 {

namespace {

struct BrowserRun {
  std::unique_ptr<World> world;
  std::unique_ptr<Desktop> desktop;
};

BrowserRun* g_run = nullptr;  // the page's one run, until the player leaves

std::string scene_name(const World& w) {
  for (const SceneEntry& e : w.scene_map())
    if (e.index == w.scene_index()) return e.name;
  return "";
}

void leave() {
  emscripten_cancel_main_loop();
  delete g_run;  // as on the desktop: the world goes without saving more, then the window
  g_run = nullptr;
  EM_ASM({ if (Module.onQuit) Module.onQuit(); });
}

void browser_frame(void*) {
  BrowserRun& run = *g_run;
  run.desktop->poll();
  run.desktop->frame();
  EM_ASM({ if (Module.afterFrame) Module.afterFrame(); });  // saves reach the browser's storage
  if (run.world->quit_requested()) {
    leave();
    return;
  }
  const std::string scene = scene_name(*run.world);
  EM_ASM({ if (Module.onFrame) Module.onFrame($0, UTF8ToString($1), $2); },
         static_cast<double>(run.world->frame_count()), scene.c_str(), run.desktop->gamepads());
}

}  // namespace

int run_browser(const Options& o, std::unique_ptr<World> world) {
  auto* run = new BrowserRun;
  run->world = std::move(world);
  try {
    run->desktop = std::make_unique<Desktop>(*run->world, o);
  } catch (const std::runtime_error& e) {
    std::cerr << "route20: cannot start drawing (" << e.what() << ")\n";
    delete run;
    return 1;
  }
  if (o.autopilot) Autopilot::set_enabled(*run->world, true);
  g_run = run;
  emscripten_set_main_loop_arg(browser_frame, nullptr, 0, 0);
  return 0;
}

}  // namespace r20

// The page's view of one control by object name, as JSON: where it was drawn last in page
// pixels, whether the player could press it, and whether it is held or has the focus; "null"
// when no active object of that name was drawn (or the game has ended).
extern "C" EMSCRIPTEN_KEEPALIVE const char* r20_control(const char* name) {
  static std::string out;
  out = "null";
  if (!r20::g_run || !name) return out.c_str();
  float x = 0, y = 0, w = 0, h = 0;
  if (!r20::g_run->desktop->window_rect(name, x, y, w, h)) return out.c_str();
  const r20::SceneObject* o = r20::g_run->world->find(name);
  const r20::Button* b = o ? o->get_component<r20::Button>() : nullptr;
  char buf[200];
  std::snprintf(buf, sizeof buf, R"({"x":%.1f,"y":%.1f,"w":%.1f,"h":%.1f,"button":%s,"reachable":%s,"held":%s,"focused":%s})",
                x, y, w, h, b ? "true" : "false", b && r20::reachable(*b) ? "true" : "false",
                b && b->held() ? "true" : "false", b && b->focused() ? "true" : "false");
  out = buf;
  return out.c_str();
}
