/*
 * Simulates loading and showing ad units, with results queued on the ad screen instead of raised
 * inside the call. A rewarded video must have finished a successful load() before show() accepts
 * it, and needs a new load() after each showing. The service creates the units and holds the
 * settings they read.
 */
#include "packages/ads/ad_unit_service.h"

#include "engine/core/world.h"
#include "packages/ads/ad_screen.h"

namespace r20 {

void AdUnit::load(const AdRequest&) {
  ++loads_;
  // A reload makes a loaded unit unavailable until the new result arrives.
  loaded_ = false;
  // The unit stays alive until its load has reported, whoever still holds it.
  std::shared_ptr<AdUnit> self = shared_from_this();
  const bool fail = service_.settings().fail_loads;
  AdScreen::of(service_.world()).post(service_.settings().load_seconds, [self, fail] {
    self->loaded(!fail, fail ? "No fill (simulated load failure)" : "");
  });
}

void AdUnit::loaded(bool ok, const std::string&) { loaded_ = ok; }

void RewardedAd::loaded(bool ok, const std::string& message) {
  // The flag is set before the handlers run, so an OnAdLoaded handler can call show() at once.
  AdUnit::loaded(ok, message);
  if (ok) OnAdLoaded.fire(*this);
  else OnAdFailedToLoad.fire(*this, AdErrorEventArgs{message});
}

void RewardedAd::show() {
  AdScreen& screen = AdScreen::of(service_.world());
  // Each queued event holds this pointer, which keeps the ad alive until the last one has fired.
  auto me = self();
  auto fail = [&screen, me](std::string why) {
    screen.post(0.0f, [me, why] { me->OnAdFailedToShow.fire(*me, AdErrorEventArgs{why}); });
  };
  // These refusals come before loaded_ is cleared, so a video turned away because another ad is
  // showing can be tried again without a reload.
  if (!loaded_) return fail("The ad is not loaded");
  if (service_.settings().fail_shows) return fail("Show failed (simulated)");
  if (screen.showing()) return fail("Another ad is on screen");
  loaded_ = false;  // a video plays once
  shown_ = true;
  screen.post(0.0f, [me] { me->OnAdOpening.fire(*me); });
  const AdSettings& s = service_.settings();
  const Reward reward{s.reward_amount, s.reward_type};
  screen.open(s.show_seconds, s.test_mode, [&screen, me, reward](bool finished) {
    // Watched to the end, the order is opening, reward, closed; closed early, it is opening,
    // closed.
    if (finished) screen.post(0.0f, [me, reward] { me->OnUserEarnedReward.fire(*me, reward); });
    screen.post(0.0f, [me] { me->OnAdClosed.fire(*me); });
  });
}

AdUnitService::AdUnitService(World& world) : world_(world), settings_(AdSettings::from(world)) {}

std::shared_ptr<BannerView> AdUnitService::create_banner_view(const std::string& id, AdSize size,
                                                              AdPosition pos) {
  ++created_;
  return std::make_shared<BannerView>(*this, id, size, pos);
}

std::shared_ptr<InterstitialAd> AdUnitService::create_interstitial(const std::string& id) {
  ++created_;
  return std::make_shared<InterstitialAd>(*this, id);
}

std::shared_ptr<RewardedAd> AdUnitService::create_rewarded_ad(const std::string& id) {
  ++created_;
  // load() and show() need shared ownership for shared_from_this(), hence make_shared.
  return std::make_shared<RewardedAd>(*this, id);
}

}  // namespace r20
