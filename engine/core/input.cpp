/*
 * Turns the key events queued between frames into this frame's edges and the lasting held state,
 * and finds keys by name.
 */
#include "engine/core/input.h"

#include <cctype>
#include <string>

namespace r20 {

void Input::begin_frame() {
  down_.fill(false);
  up_.fill(false);
  for (const Event& e : queued_) {
    const std::size_t i = idx(e.key);
    // A repeated press of a held key makes no second edge. A press and release queued together set
    // both down_ and up_ and leave held_ false, so a quick tap is still seen.
    if (e.pressed && !held_[i]) down_[i] = held_[i] = true;
    if (!e.pressed && held_[i]) {
      up_[i] = true;
      held_[i] = false;
    }
  }
  queued_.clear();
}

std::optional<Key> key_from_name(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> named[] = {
      {"Return", Key::Return}, {"Enter", Key::Return}, {"Escape", Key::Escape},
      {"Space", Key::Space},   {"Up", Key::Up},        {"Down", Key::Down},
      {"Left", Key::Left},     {"Right", Key::Right},  {"Tab", Key::Tab},
      {"Backspace", Key::Backspace}, {"F11", Key::F11}, {"F12", Key::F12}};
  for (const auto& [n, k] : named)
    if (n == name) return k;
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
    // Relies on the letters being consecutive in Key: "c" gives 'C' - 'A' = 2, so Key::A + 2 is
    // Key::C.
    const int off = std::toupper(static_cast<unsigned char>(name[0])) - 'A';
    return static_cast<Key>(static_cast<int>(Key::A) + off);
  }
  return std::nullopt;
}

}  // namespace r20
