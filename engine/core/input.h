#pragma once
// Keyboard state per frame. Presses and releases arrive between frames (from the window, the
// console or a test) and become this frame's "went down" / "went up" at the frame's first step.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace r20 {

enum class Key : int {
  Unknown = 0, Return, Escape, Space, Up, Down, Left, Right, Tab, Backspace, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Count
};

std::optional<Key> key_from_name(std::string_view name);  // "Return", "P", "Space", "a" ...

// A gamepad's analogue controls, as the driving code reads them (the last pad moved wins).
enum class PadAxis : int { LeftX = 0, LeftY, LeftTrigger, RightTrigger, Count };
// Its buttons, named by their place on a common pad layout (A is the lower face button).
enum class PadButton : int { A = 0, B, X, Y, Start, Back, DpadUp, DpadDown, DpadLeft, DpadRight, Count };

class Input {
 public:
  void press(Key k) { queued_.push_back({k, true}); }
  void release(Key k) { queued_.push_back({k, false}); }

  // Frame step 1: queued events become this frame's edges.
  void begin_frame();

  bool key_down(Key k) const { return down_[idx(k)]; }  // went down this frame
  bool key_up(Key k) const { return up_[idx(k)]; }      // went up this frame
  bool key_held(Key k) const { return held_[idx(k)]; }

  // Gamepads: axes hold their last value (-1..1, triggers 0..1); buttons are held or not.
  void set_pad_axis(PadAxis a, float v) { axes_[static_cast<std::size_t>(a)] = v; }
  void set_pad_button(PadButton b, bool held) { pad_held_[static_cast<std::size_t>(b)] = held; }
  float pad_axis(PadAxis a) const { return axes_[static_cast<std::size_t>(a)]; }
  bool pad_held(PadButton b) const { return pad_held_[static_cast<std::size_t>(b)]; }
  void clear_pad() { axes_.fill(0.0f), pad_held_.fill(false); }  // the pad went away

 private:
  static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
  struct Event {
    Key key;
    bool pressed;
  };
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::vector<Event> queued_;
  std::array<bool, kKeys> down_{}, up_{}, held_{};
  std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes_{};
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> pad_held_{};
};

}  // namespace r20
