#pragma once
// The simulated full-screen ad of both ad services. One surviving object per launch, "AdScreen",
// carries this behaviour; its inactive child "Advertisement" is the overlay (a high-order Canvas
// with a dark Image, a title Text and a close Button) that the desktop renderer draws while an
// ad is on show. Headless runs and tests read the same state: `showing`, the counters and the
// overlay's active flag.
//
// The behaviour is also the services' pump: every frame it ends an ad whose time is up and
// delivers the services' queued events, so every event reaches the game on the main thread,
// during a frame, never from inside the call that caused it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class World;

class AdScreen final : public Behaviour {
  R20_COMPONENT(AdScreen)
 public:
  // The launch's ad screen, created (and marked to survive scene changes) on first use.
  static AdScreen& of(World& world);

  // Puts the overlay up for `seconds` of real time. `done(true)` runs when the time is up,
  // `done(false)` when the player closes it first. Returns false if an ad is already on show.
  bool open(float seconds, bool test_mode, std::function<void(bool finished)> done);
  bool showing() const { return showing_; }
  // The close control of the overlay.
  void Close();

  // Runs `event` from the pump once `delay` seconds of real time have passed (0: next frame).
  void post(float delay, std::function<void()> event);

  void update() override;

  // Read by the console and tests (the field "showing" is showing()).
  std::int32_t shows = 0;         // ads put on screen this launch
  std::int32_t readyQueries = 0;  // is-ready questions asked of the video-ad service
  ObjectRef overlay;              // the "Advertisement" object

 private:
  void finish(bool finished);
  void deliver();

  struct Pending {
    double due;  // real time
    std::uint64_t order;
    std::function<void()> event;
  };
  bool showing_ = false;
  double ends_at_ = 0.0;
  std::function<void(bool)> done_;
  std::vector<Pending> pending_;
  std::uint64_t next_order_ = 0;
  ObjectRef subtitle_;
};

}  // namespace r20
