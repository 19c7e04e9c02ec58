/*
 * Keeps ad availability as one time, ready_at_, set by the first initialize() and moved on when an
 * ad leaves the screen. is_ready() and show() share the test in ready_now().
 */
#include "packages/ads/video_ad_service.h"

#include "engine/core/world.h"
#include "packages/ads/ad_screen.h"

namespace r20 {

VideoAdService::VideoAdService(World& world) : world_(world), settings_(AdSettings::from(world)) {}

void VideoAdService::initialize(const std::string& game_id, bool test_mode) {
  ++initializations_;
  game_id_ = game_id;
  test_mode_ = test_mode;
  world_.log().write("VideoAd initialise " + game_id + (test_mode ? " (test mode)" : ""));
  // A second initialise keeps the ad already on its way.
  if (!initialized_) ready_at_ = world_.real_time() + settings_.ready_after_s;
  initialized_ = true;
  AdScreen::of(world_);  // the pump and overlay exist from now on
}

bool VideoAdService::ready_now() const {
  return initialized_ && !settings_.fail_loads && !AdScreen::of(world_).showing() &&
         world_.real_time() + 1e-6 >= ready_at_;
}

bool VideoAdService::is_ready() {
  // Before initialise, neither this count nor ready_now() reaches for the ad screen, so asking
  // early does not create it.
  if (initialized_) ++AdScreen::of(world_).readyQueries;
  return ready_now();
}

void VideoAdService::show() {
  if (!ready_now()) return;
  AdScreen::of(world_).open(settings_.show_seconds, test_mode_, [this](bool) {
    // Closing early starts the same wait as watching to the end: gone at 20 s with a refill of 3
    // s, ready at 23 s.
    ready_at_ = world_.real_time() + settings_.refill_after_s;
  });
}

}  // namespace r20
