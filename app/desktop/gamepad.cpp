/*
 * Routes SDL game-controller events into the pad state, the key feed and the menu focus. Device
 * events open and close pads, kept by instance id, and a button or axis event counts only if its
 * pad is in that map. The open pads share one input state and one pair of stick steps, so several
 * pads act as one.
 */
#include "app/desktop/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/core/world.h"
#include "engine/ui/focus.h"

namespace r20 {

Gamepads::Gamepads(World& world, Focus& focus, KeyFeed key) : world_(world), focus_(focus), key_(std::move(key)) {
  // Pads already plugged in arrive as "added" events at the first poll.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Not fatal: the game goes on without pads.
  if (!started_) std::cerr << "route20: no gamepads (" << SDL_GetError() << ")\n";
}

Gamepads::~Gamepads() {
  // The pads are closed before the subsystem they belong to is shut down.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The index is a place in SDL's current device list, good only for opening the pad. Later events
// name the pad by its instance id, so that is the map's key.
void Gamepads::added(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Opening a pad that is already open only adds a reference in SDL; the close drops it again and
  // the first handle stays usable.
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);  // the same pad reported twice
    return;
  }
  pads_[id] = pad;
}

void Gamepads::removed(int instance_id) {
  auto it = pads_.find(instance_id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  // A pad pulled out mid-turn must not leave the vehicle steering or rewinding.
  if (world_.input().pad_held(PadButton::X)) key_(Key::Return, false);
  // Comes after the check of X above, which still needs the old state. The state is shared, so
  // this applies to pads that stay plugged in as well.
  world_.input().clear_pad();
  stick_x_ = stick_y_ = 0;
}

void Gamepads::button(int b, bool down) {
  Input& in = world_.input();
  auto set = [&](PadButton pb) { in.set_pad_button(pb, down); };
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      set(PadButton::A);
      if (down) focus_.press(world_);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      set(PadButton::B);
      if (down) focus_.back(world_);
      break;
    case SDL_CONTROLLER_BUTTON_X:
      // Must run before set() changes the state it compares with. Return is fed only on a change,
      // so a second pad pressing X while it is already held sends no second press.
      if (in.pad_held(PadButton::X) != down) key_(Key::Return, down);  // held, it rewinds
      set(PadButton::X);
      break;
    case SDL_CONTROLLER_BUTTON_Y: set(PadButton::Y); break;
    case SDL_CONTROLLER_BUTTON_START:
      set(PadButton::Start);
      key_(Key::Escape, down);  // pauses, as the pause key does
      break;
    case SDL_CONTROLLER_BUTTON_BACK: set(PadButton::Back); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      set(PadButton::DpadUp);
      if (down) focus_.move(world_, FocusMove::Up);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      set(PadButton::DpadDown);
      if (down) focus_.move(world_, FocusMove::Down);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      set(PadButton::DpadLeft);
      if (down) focus_.move(world_, FocusMove::Left);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      set(PadButton::DpadRight);
      if (down) focus_.move(world_, FocusMove::Right);
      break;
    default: break;
  }
}

void Gamepads::axis(int a, float v) {
  Input& in = world_.input();
  // The stick steps the menu focus once each time it is pushed past half way.
  auto step = [](float x, int last) { return x > 0.5f ? 1 : x < -0.5f ? -1 : (std::abs(x) < 0.3f ? 0 : last); };
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: {
      in.set_pad_axis(PadAxis::LeftX, v);
      const int s = step(v, stick_x_);
      if (s != stick_x_ && s != 0) focus_.move(world_, s > 0 ? FocusMove::Right : FocusMove::Left);
      stick_x_ = s;
      break;
    }
    case SDL_CONTROLLER_AXIS_LEFTY: {
      in.set_pad_axis(PadAxis::LeftY, v);
      const int s = step(v, stick_y_);
      // SDL's vertical axis grows downwards, so a positive step moves down.
      if (s != stick_y_ && s != 0) focus_.move(world_, s > 0 ? FocusMove::Down : FocusMove::Up);
      stick_y_ = s;
      break;
    }
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: in.set_pad_axis(PadAxis::LeftTrigger, v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: in.set_pad_axis(PadAxis::RightTrigger, v); break;
    default: break;
  }
}

bool Gamepads::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: added(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: removed(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Input from a pad that is not open is dropped, but still reported as handled.
      if (pads_.count(e.cbutton.which)) button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // SDL's range is -32768 to 32767, so full left would come out just under -1 without the
      // clamp.
      if (pads_.count(e.caxis.which)) axis(e.caxis.axis, std::max(-1.0f, e.caxis.value / 32767.0f));
      return true;
    default: return false;
  }
}

}  // namespace r20
