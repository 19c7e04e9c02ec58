/*
 * Drives the game's adverts for its menus and scenes. On creation it takes the deployment
 * settings, starts the video service with them and schedules the change to the main menu. Four of
 * the show operations lead to the same video, shown through show_video_ad, while banner,
 * interstitial and rewarded units come from AdUnitService and are held in members. A rewarded unit
 * has to be loaded before it can be shown; showing it requests the next one, and its reward event
 * raises the total kept in Prefs.
 */
#include "game/ads/AdsScript.h"

#include <charconv>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/scenes.h"
#include "game/shell/shared_state.h"
#include "packages/ads/ad_settings.h"
#include "packages/ads/video_ad_service.h"

namespace r20 {

namespace {
// A double as the shortest text that reads back: 10, 2.5.
std::string shortest(double v) {
  // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
  // the error code is not checked.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

// The identifiers and the test-mode flag are deployment settings ("ads" in settings.json);
// values the scene gives are kept where the settings say nothing.
void AdsScript::take_settings() {
  const AdSettings s = AdSettings::from(world());
  if (s.game_id) Ovlad_AD_ID = *s.game_id;
  if (s.banner_id) BannerAD_ID = *s.banner_id;
  if (s.interstitial_id) Interstitial_ID = *s.interstitial_id;
  if (s.rewarded_id) RewardedAds_ID = *s.rewarded_id;
  // A separate flag tells a test mode set to false from one left out; only a given value replaces
  // the scene's.
  if (s.test_mode_given) TestAD = s.test_mode;
}

void AdsScript::on_create() {
  // Has to come before initialize, which is passed the identifier and test flag that the settings
  // may replace.
  take_settings();
  // The latest facade created takes over the static handle.
  instance = Ref<AdsScript>(this);
  world().service<VideoAdService>().initialize(Ovlad_AD_ID, TestAD);
  // The method is named by text here and again in reflect, so a rename has to change both.
  invoke("LoadingMain", 4.0f);
}

void AdsScript::show_video_ad() {
  auto& video = world().service<VideoAdService>();
  // With no video ready the request is dropped: nothing is queued or tried again later.
  if (video.is_ready()) video.show();
}

void AdsScript::ShowAdOnLevelCompleteOrPause() { show_video_ad(); }
void AdsScript::ShowAdOnLevelFail() { show_video_ad(); }
void AdsScript::ShowOvladAD() { show_video_ad(); }
void AdsScript::ShowInterstitial() { show_video_ad(); }

void AdsScript::ShowBanner(std::string) {}
void AdsScript::RemoveBanner() {}

void AdsScript::LoadBannerAD(AdSize adSize, AdPosition pos) { Request_Banner(adSize, pos); }

void AdsScript::Request_Banner(AdSize adSize, AdPosition pos) {
  auto& ads = world().service<AdUnitService>();
  bannerView = ads.create_banner_view(BannerAD_ID, adSize, pos);
  bannerView->load(ads.build_default_request());
}

void AdsScript::LoadInterstitialAds() {
  auto& ads = world().service<AdUnitService>();
  interstitalAd = ads.create_interstitial(Interstitial_ID);
  interstitalAd->load(ads.build_default_request());
}

void AdsScript::LoadRewardedAd() {
  auto& ads = world().service<AdUnitService>();
  rewardedAds = ads.create_rewarded_ad(RewardedAds_ID);
  rewardedAds->load(ads.build_default_request());
  // Each call makes a new ad object, so the handlers have to be attached again for every load.
  EventHandling();
  CheckRewardedVideoLoaded();
}

// The handlers reach the facade through a handle: a video can outlive the facade's object.
void AdsScript::EventHandling() {
  Ref<AdsScript> self(this);
  RewardedAd& ad = *rewardedAds;
  ad.OnAdLoaded += [self](RewardedAd& s) { if (self) self->HandleRewardedAdLoaded(s); };
  ad.OnAdFailedToLoad += [self](RewardedAd& s, const AdErrorEventArgs& e) {
    if (self) self->HandleRewardedAdFailedToLoad(s, e);
  };
  ad.OnAdOpening += [self](RewardedAd& s) { if (self) self->HandleRewardedAdOpening(s); };
  ad.OnAdFailedToShow += [self](RewardedAd& s, const AdErrorEventArgs& e) {
    if (self) self->HandleRewardedAdFailedToShow(s, e);
  };
  ad.OnUserEarnedReward += [self](RewardedAd& s, const Reward& r) {
    if (self) self->HandleUserEarnedReward(s, r);
  };
  ad.OnAdClosed += [self](RewardedAd& s) { if (self) self->HandleRewardedAdClosed(s); };
}

bool AdsScript::CheckRewardedVideoLoaded() {
  // False also when no rewarded ad has been requested yet, so the check can be called at any time.
  const bool loaded = rewardedAds && rewardedAds->is_loaded();
  world().log().write(loaded ? "True" : "False");
  return loaded;
}

void AdsScript::ShowRewardedVideo() {
  if (!rewardedAds || !rewardedAds->is_loaded()) return;
  rewardedAds->show();
  // Comes after show because it puts a new ad in rewardedAds; the other way round, show would be
  // called on the ad just requested instead of the one found loaded above.
  LoadRewardedAd();
}

void AdsScript::HandleRewardedAdLoaded(RewardedAd&) {
  world().log().write("HandleRewardedAdLoaded event received");
}

void AdsScript::HandleRewardedAdFailedToLoad(RewardedAd&, const AdErrorEventArgs& args) {
  world().log().write("HandleRewardedAdFailedToLoad event received with message: " + args.Message);
}

void AdsScript::HandleRewardedAdOpening(RewardedAd&) {
  world().log().write("HandleRewardedAdOpening event received");
}

void AdsScript::HandleRewardedAdFailedToShow(RewardedAd&, const AdErrorEventArgs& args) {
  world().log().write("HandleRewardedAdFailedToShow event received with message: " + args.Message);
}

void AdsScript::HandleRewardedAdClosed(RewardedAd&) {
  world().log().write("HandleRewardedAdClosed event received");
}

// The game pays 1000 whatever amount the service reports.
void AdsScript::HandleUserEarnedReward(RewardedAd&, const Reward& args) {
  world().log().write("HandleRewardedAdRewarded event received for " + shortest(args.Amount) + " " + args.Type);
  world().log().write("Congratulation You Recevie 1000 Coins");
  Prefs& prefs = world().prefs();
  // A total of 500 becomes 1500 even if args.Amount is 10; the saturating sum stops a very large
  // total at the integer limit instead of wrapping round to a negative one.
  prefs.set_int(keys::Secore, saturating_add(prefs.get_int(keys::Secore), 1000));
}

void AdsScript::LoadingMain() { world().load_scene(scenes::kMainMenu); }

// A ClickBinding finds its operation by these strings and fails to load with a FieldError when the
// name is not registered, so changing one breaks the scenes that use it. LoadBannerAD takes two
// arguments, more than a binding's single one, and is reached from code only.
void AdsScript::reflect(TypeBuilder<AdsScript>& t) {
  t.field("BannerAD_ID", &AdsScript::BannerAD_ID)
      .field("Interstitial_ID", &AdsScript::Interstitial_ID)
      .field("RewardedAds_ID", &AdsScript::RewardedAds_ID)
      .field("Ovlad_AD_ID", &AdsScript::Ovlad_AD_ID)
      .field("TestAD", &AdsScript::TestAD)
      .static_field("instance", &AdsScript::instance)
      .op("ShowAdOnLevelCompleteOrPause", &AdsScript::ShowAdOnLevelCompleteOrPause)
      .op("ShowAdOnLevelFail", &AdsScript::ShowAdOnLevelFail)
      .op("ShowOvladAD", &AdsScript::ShowOvladAD)
      .op("ShowInterstitial", &AdsScript::ShowInterstitial)
      .op("ShowBanner", &AdsScript::ShowBanner)
      .op("RemoveBanner", &AdsScript::RemoveBanner)
      .op("LoadInterstitialAds", &AdsScript::LoadInterstitialAds)
      .op("LoadRewardedAd", &AdsScript::LoadRewardedAd)
      .op("CheckRewardedVideoLoaded", &AdsScript::CheckRewardedVideoLoaded)
      .op("ShowRewardedVideo", &AdsScript::ShowRewardedVideo)
      .op("LoadingMain", &AdsScript::LoadingMain);
}

}  // namespace r20
