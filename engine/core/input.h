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

class Input {
 public:
  void press(Key k) { queued_.push_back({k, true}); }
  void release(Key k) { queued_.push_back({k, false}); }

  // Frame step 1: queued events become this frame's edges.
  void begin_frame();

  bool key_down(Key k) const { return down_[idx(k)]; }  // went down this frame
  bool key_up(Key k) const { return up_[idx(k)]; }      // went up this frame
  bool key_held(Key k) const { return held_[idx(k)]; }

 private:
  static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
  struct Event {
    Key key;
    bool pressed;
  };
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  std::vector<Event> queued_;
  std::array<bool, kKeys> down_{}, up_{}, held_{};
};

}  // namespace r20
