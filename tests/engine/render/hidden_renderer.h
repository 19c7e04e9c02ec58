#pragma once
// A small hidden window and its renderer, for tests of what the render list hands the renderer.
// Without a GL device `renderer` stays empty and `error` says why, for the test to skip.
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "engine/render/gl/renderer.h"
#include "engine/render/gl/window.h"

namespace r20::test {

struct HiddenRenderer {
  explicit HiddenRenderer(const char* title) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    try {
      window = std::make_unique<gl::Window>(gl::WindowOptions{.title = title, .width = 64, .height = 64,
                                                              .resizable = false, .vsync = false, .hidden = true});
      renderer = std::make_unique<gl::Renderer>(*window);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  std::unique_ptr<gl::Window> window;
  std::unique_ptr<gl::Renderer> renderer;
  std::string error;
};

}  // namespace r20::test
