#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/options.h"

namespace r20 {

class World;

// A window with sound: draws the world every frame, turns mouse, touch and keys into the
// game's input, and paces frames to real time.
class Desktop {
 public:
  // Throws std::runtime_error when no window can be opened.
  Desktop(World& world, const Options& options);
  ~Desktop();
  // Polls events; false once the player closed the window.
  bool poll();
  // One frame of real time (at most 0.1 s, so a stall does not fling the vehicles).
  void frame();
  // Writes a PNG of the next frame drawn.
  void screenshot(const std::string& file);
  double frame_seconds() const;  // real duration of the last frame
  int gamepads() const;  // gamepads plugged in and opened
  // Where a user-interface object was drawn last, in window coordinates (for clicking it).
  bool window_rect(const std::string& name, float& x, float& y, float& w, float& h) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Opens an http(s) link with the desktop's handler, without a shell.
void spawn_link_handler(const std::string& url);

}  // namespace r20
