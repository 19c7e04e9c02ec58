#pragma once
// The shape of the picture the game is drawn into. The window sets it every frame; a run
// without a window keeps the 1280 x 720 reference. Cameras that frame a subject read it, so that
// a portrait window still shows what a landscape one does. The window also lends it a way to go
// full screen, which the game's settings use; without a window the wish is only remembered. It
// also tells whether a finger has touched it, for the controls drawn only for touch.
#include <functional>

namespace r20 {

class World;

struct Screen {
  explicit Screen(World&) {}
  static Screen& of(World& world);

  float width = 1280.0f, height = 720.0f;  // pixels
  float aspect() const { return height > 0.0f ? width / height : 1.0f; }

  bool touched = false;  // a finger has touched the screen in this run: a touch screen is in use
  bool fullscreen = false;  // as the window is now
  std::function<void(bool)> set_fullscreen_hook;  // the window's switch, when there is one
  void set_fullscreen(bool on) {
    fullscreen = on;
    if (set_fullscreen_hook) set_fullscreen_hook(on);
  }
};

}  // namespace r20
