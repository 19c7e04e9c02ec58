#include "app/desktop/desktop.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#endif
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/desktop/gamepad.h"
#include "engine/core/world.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/window.h"
#include "engine/render/scene_drawer.h"
#include "engine/ui/focus.h"
#include "engine/ui/reachable.h"
#include "engine/ui/screen.h"
#include "engine/ui/widgets.h"

extern char** environ;

namespace r20 {

#ifdef __EMSCRIPTEN__
void spawn_link_handler(const std::string& url) {
  // A new tab, with no handle back to this page; the world lets only http(s) links through, and
  // the page checks the scheme again before it opens one.
  EM_ASM({ if (Module.openLink) Module.openLink(UTF8ToString($0)); }, url.c_str());
}
#else
void spawn_link_handler(const std::string& url) {
  // argv, not a shell: the link is one argument whatever it contains.
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
    std::thread([pid] {
      int st = 0;
      waitpid(pid, &st, 0);
    }).detach();
  }
}
#endif

namespace {
std::optional<Key> map_key(SDL_Keycode k) {
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    default:
      if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
      return std::nullopt;
  }
}
}  // namespace

struct Desktop::Impl {
  World& world;
  Options options;
  gl::Window window;
  gl::Renderer renderer;
  SceneDrawer drawer;
  // The control under each pointer since it went down: the mouse, and each finger on a touch
  // screen (steering and throttle are held at once).
  std::map<std::int64_t, Ref<Button>> pressed;
  std::string shot;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  double frame_s = 1.0 / 60.0;
  bool open = true;
  Focus focus;
  Gamepads pads;

  Impl(World& w, const Options& o)
      : world(w), options(o), window(gl::WindowOptions{"Route Twenty", o.width, o.height, o.fullscreen}),
        renderer(window), drawer(renderer),
        pads(w, focus, [this](Key k, bool down) { key_event(k, k == Key::Escape ? "Escape" : "Return", down); }) {}

  void draw() {
    const glm::ivec2 size = window.drawable_size();
    Screen& screen = Screen::of(world);
    screen.width = static_cast<float>(size.x), screen.height = static_cast<float>(size.y);
    screen.fullscreen = window.fullscreen();
    drawer.draw(world, size.x, size.y);
    if (!shot.empty()) {
      std::filesystem::path p(shot);
      if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
      renderer.read_pixels_png(shot);
      std::cout << "screenshot: " << shot << "\n";
      shot.clear();
    }
    renderer.end_frame();
  }

  // Pixels of the drawable from window units (they differ on high-density screens).
  glm::vec2 to_pixels(float x, float y) const {
    const glm::ivec2 d = window.drawable_size(), w = window.window_size();
    return {x * static_cast<float>(d.x) / static_cast<float>(std::max(1, w.x)),
            y * static_cast<float>(d.y) / static_cast<float>(std::max(1, w.y))};
  }

  static bool touchpad(SDL_TouchID device) {
    const SDL_TouchDeviceType t = SDL_GetTouchDeviceType(device);
    return t == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || t == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
  }

  static constexpr std::int64_t kMouse = -1;
  void pointer_down(std::int64_t id, glm::vec2 p) {
    pointer_up(id, p, false);  // a pointer that missed its release
    if (Button* b = drawer.button_at(p.x, p.y)) {
      pressed[id] = Ref<Button>(b);
      b->pointer_down();
    }
  }
  void pointer_up(std::int64_t id, glm::vec2 p, bool may_click = true) {
    auto it = pressed.find(id);
    if (it == pressed.end()) return;
    Button* b = it->second.get();
    pressed.erase(it);
    if (!b) return;
    for (const auto& [other, held] : pressed)
      if (held.get() == b) return;  // another finger still holds it
    b->pointer_up();
    if (may_click && drawer.button_at(p.x, p.y) == b) b->click();
  }

  // Controls that name the key work with it too, while the player could press them.
  void key_event(Key k, const std::string& name, bool down) {
    if (down) world.input().press(k);
    else world.input().release(k);
    if (down) press_key_controls(world, name);
    else release_key_controls(world, name);
  }

  // Tab and the arrows move the menu focus, Return presses the focused control, Backspace goes
  // back. Where no control can take focus (driving) the keys only drive.
  void focus_key(Key k, bool shift) {
    switch (k) {
      case Key::Tab: focus.move(world, shift ? FocusMove::Previous : FocusMove::Next); break;
      case Key::Up: focus.move(world, FocusMove::Up); break;
      case Key::Down: focus.move(world, FocusMove::Down); break;
      case Key::Left: focus.move(world, FocusMove::Left); break;
      case Key::Right: focus.move(world, FocusMove::Right); break;
      case Key::Return:
        if (focus.current()) focus.press(world);
        break;
      case Key::Backspace: focus.back(world); break;
      default: break;
    }
  }

  void handle(const SDL_Event& e) {
    if (pads.handle(e)) return;
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const auto k = map_key(e.key.keysym.sym);
        if (!k) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && *k == Key::F11) window.set_fullscreen(!window.fullscreen());
        if (down && *k == Key::F12) {
          const auto dir = world.data_dir() / "screenshots";
          shot = (dir / ("route20-" + std::to_string(std::time(nullptr)) + ".png")).string();
        }
        if (down) focus_key(*k, (e.key.keysym.mod & KMOD_SHIFT) != 0);
        key_event(*k, SDL_GetKeyName(e.key.keysym.sym), down);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          pointer_down(kMouse, to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          pointer_up(kMouse, to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP: {
        const glm::ivec2 d = window.drawable_size();
        const glm::vec2 p{e.tfinger.x * static_cast<float>(d.x), e.tfinger.y * static_cast<float>(d.y)};
        const std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId) & 0x7fffffffffffffff;
        // A touch screen in use (a touchpad is not one): the on-screen driving buttons may show.
        if (e.type == SDL_FINGERDOWN && !touchpad(e.tfinger.touchId)) Screen::of(world).touched = true;
        if (e.type == SDL_FINGERDOWN) pointer_down(id, p);
        else pointer_up(id, p);
        break;
      }
      default: break;
    }
  }
};

Desktop::Desktop(World& world, const Options& options) : impl_(std::make_unique<Impl>(world, options)) {
  world.set_render_hook([this] { impl_->draw(); });
  world.set_link_opener(spawn_link_handler);
  Screen& screen = Screen::of(world);
  screen.fullscreen = impl_->window.fullscreen();
  screen.set_fullscreen_hook = [this](bool on) {
    if (impl_->window.fullscreen() != on) impl_->window.set_fullscreen(on);
  };
}

Desktop::~Desktop() {
  impl_->world.set_render_hook({});
  Screen::of(impl_->world).set_fullscreen_hook = nullptr;
}

bool Desktop::poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) impl_->handle(e);
  impl_->focus.current();  // a focused control that went away or was covered loses the focus
  return impl_->open;
}

void Desktop::frame() {
  auto now = std::chrono::steady_clock::now();
#ifndef __EMSCRIPTEN__  // the browser paces frames itself, one per animation frame
  // Pace to about 60 frames a second even where vsync is not available.
  const auto target = impl_->last + std::chrono::microseconds(16000);
  if (now < target) {
    std::this_thread::sleep_until(target);
    now = std::chrono::steady_clock::now();
  }
#endif
  impl_->frame_s = std::min(0.1, std::chrono::duration<double>(now - impl_->last).count());
  impl_->last = now;
  impl_->world.frame(impl_->frame_s);
}

void Desktop::screenshot(const std::string& file) { impl_->shot = file; }

double Desktop::frame_seconds() const { return impl_->frame_s; }

int Desktop::gamepads() const { return impl_->pads.connected(); }

bool Desktop::window_rect(const std::string& name, float& x, float& y, float& w, float& h) const {
  const SceneObject* o = impl_->world.find(name);
  UiRect::Box b;
  if (!o || !impl_->drawer.rect_of(o, b)) return false;
  // Drawable pixels back to window units.
  const glm::ivec2 d = impl_->window.drawable_size(), win = impl_->window.window_size();
  const float sx = static_cast<float>(win.x) / static_cast<float>(std::max(1, d.x));
  const float sy = static_cast<float>(win.y) / static_cast<float>(std::max(1, d.y));
  x = b.x * sx, y = b.y * sy, w = b.w * sx, h = b.h * sy;
  return true;
}

}  // namespace r20
