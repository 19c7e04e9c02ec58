/*
 * Opens an SDL window with an OpenGL 3.3 core context and ties both to one object's lifetime. The
 * constructor starts SDL's video part, may probe the driver to choose multisampling, then creates
 * window and context together, trying again without multisampling if that fails. Its failures end
 * in a std::runtime_error. The remaining methods pass the stored window and context to SDL, or ask
 * the current context what it is.
 */
#include <epoxy/gl.h>

#include "engine/render/gl/window.h"

#include <SDL.h>
#include <stdexcept>
#include <string>

namespace r20::gl {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("window: " + what + ": " + SDL_GetError());
}

void request_gl(int samples) {
  // SDL keeps these attributes between windows, so each request starts afresh and takes nothing
  // over from the probe or a failed attempt.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// Asks the driver what it is through a hidden window of its own (once per process): the answer
// decides whether the real window asks for multisampling.
bool software_driver() {
  static const bool software = [] {
    request_gl(0);
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // No probe window, or no context below, counts as software: the real window then does without
    // multisampling.
    if (!w) return true;
    SDL_GLContext c = SDL_GL_CreateContext(w);
    std::string name;
    if (c) {
      const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      name = r ? r : "";
      SDL_GL_DeleteContext(c);
    }
    SDL_DestroyWindow(w);
    return !c || name.find("llvmpipe") != std::string::npos ||
           name.find("softpipe") != std::string::npos || name.find("Software") != std::string::npos;
  }();
  return software;
}

}  // namespace

Window::Window(const WindowOptions& o) {
  // Reference-counted by SDL, so the app and the audio layer may init their own subsystems too.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot start video (no display or device?)");

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // Multisampling is a nicety: retry without it rather than fail. A software driver gets none:
  // a multisampled buffer halved its frame rate.
  const int samples_wanted = o.msaa_samples > 0 && !software_driver() ? o.msaa_samples : 0;
  // With 4 samples wanted the passes are 4, then 0; with none wanted the first pass is already the
  // last. A failed last pass keeps its window, so the checks below can tell which of the two is
  // lacking.
  for (int samples : {samples_wanted, 0}) {
    request_gl(samples);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               o.width, o.height, flags);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (context_ || samples == 0) break;
    // The window goes too, since the sample count was requested before it was created and a new
    // count needs a new window.
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail("cannot open a " + std::to_string(o.width) + "x" + std::to_string(o.height) + " window");
  }
  if (!context_) {
    // Copied first, as the clean-up calls may replace SDL's message. The destructor does not run
    // when a constructor throws, so each failure path undoes its own steps.
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("window: cannot create an OpenGL 3.3 core context: " + why);
  }
  if (epoxy_gl_version() < 33) {
    // Ten times the major version plus the minor, so 21 reads as 2.1 below. Asked while the
    // context still exists.
    const int v = epoxy_gl_version();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("window: OpenGL 3.3 needed, the driver gives " +
                             std::to_string(v / 10) + "." + std::to_string(v % 10));
  }
  set_vsync(o.vsync);
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawable_size() const {
  glm::ivec2 s{0};
  SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 Window::window_size() const {
  glm::ivec2 s{0};
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

void Window::set_fullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::fullscreen() const {
  // SDL's desktop fullscreen flag contains this bit, so the test holds for that mode too.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::set_vsync(bool on) {
  // Adaptive sync first when asked for vsync; plain vsync if the driver lacks it.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::make_current() { SDL_GL_MakeCurrent(window_, context_); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

std::string Window::gl_description() const {
  // Needs a current context; a null string becomes "?".
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + " / " + (version ? version : "?");
}

}  // namespace r20::gl
