#pragma once
// The game's window and its OpenGL 3.3 core context. Works on a desktop, under Xvfb and with
// SDL_VIDEODRIVER=offscreen (EGL on Mesa's software renderer). It does not poll events: the app
// loop does, and asks this class for the SDL window and the drawable size.
#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;

namespace r20::gl {

struct WindowOptions {
  std::string title = "Route Twenty";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // borderless, at the desktop's resolution
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;   // for tests and screenshot tools under a real display
  // Smooth edges where the driver offers it; falls back to off if it refuses. A software driver
  // keeps the buffer but draws single-sampled (its frame rate matters more).
  int msaa_samples = 4;
};

class Window {
 public:
  // Opens the window and makes its context current. Throws std::runtime_error saying what failed
  // (no video device, no window, no GL 3.3 context).
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl_window() const { return window_; }
  glm::ivec2 drawable_size() const;  // pixels, which may differ from window units on HiDPI
  glm::ivec2 window_size() const;

  void set_fullscreen(bool on);
  bool fullscreen() const;
  void set_vsync(bool on);  // best effort: some drivers cannot turn it on
  void set_title(const std::string& title);
  void make_current();
  void swap();

  std::string gl_description() const;  // "renderer / version", for logs and reports

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace r20::gl
