#pragma once
// The video-ad service, simulated: addressed by a game identifier, initialised once, it gets its
// full-screen ads by itself. An ad is ready `ready_after_s` seconds of real time after
// initialise and again `refill_after_s` after the previous one left the screen; showing one puts
// the "Advertisement" overlay up (AdScreen). Only the default placement exists.
// Reached as world.service<VideoAdService>().
#include <string>

#include "packages/ads/ad_settings.h"

namespace r20 {

class World;

class VideoAdService {
 public:
  explicit VideoAdService(World& world);

  void initialize(const std::string& game_id, bool test_mode);
  // True only when show() would put an ad on screen.
  bool is_ready();
  // Shows the ready ad and returns at once; does nothing when none is ready.
  void show();

  bool initialized() const { return initialized_; }
  int initializations() const { return initializations_; }
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }

 private:
  bool ready_now() const;

  World& world_;
  AdSettings settings_;
  bool initialized_ = false;
  int initializations_ = 0;
  std::string game_id_;
  bool test_mode_ = false;
  double ready_at_ = 0.0;  // real time
};

}  // namespace r20
