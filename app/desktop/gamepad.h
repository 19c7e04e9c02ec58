#pragma once
// Gamepads through SDL's game-controller API, plugged in before or during play. Driving reads
// the pad's state from Input (stick, triggers, A and B); this class keeps that state, maps X to
// the rewind key and Start to the pause key, and in menus moves the focus with the D-pad or the
// stick, presses with A and goes back with B.
#include <functional>
#include <map>

#include "engine/core/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace r20 {

class World;
class Focus;

class Gamepads {
 public:
  // `key` feeds a key press or release through the same path as the keyboard.
  using KeyFeed = std::function<void(Key, bool)>;
  Gamepads(World& world, Focus& focus, KeyFeed key);
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // True if the event was a gamepad's.
  bool handle(const SDL_Event& e);
  int connected() const { return static_cast<int>(pads_.size()); }

 private:
  void added(int device_index);
  void removed(int instance_id);
  void button(int sdl_button, bool down);
  void axis(int sdl_axis, float value);

  World& world_;
  Focus& focus_;
  KeyFeed key_;
  std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
  int stick_x_ = 0, stick_y_ = 0;  // the stick's last menu step (-1, 0, 1), for edges
  bool started_ = false;
};

}  // namespace r20
