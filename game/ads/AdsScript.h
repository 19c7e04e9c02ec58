#pragma once
// The single ad facade, on a surviving object of the start-up scene. Every ad request of the
// game goes through AdsScript::instance: full-screen video ads from the video-ad service, and
// the ad-unit service's banner, interstitial and rewarded video for the scene's controls.
// A completed rewarded video pays 1000 coins.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "game/shell/shared_state.h"
#include "packages/ads/ad_unit_service.h"

namespace r20 {

class AdsScript final : public Behaviour {
  R20_COMPONENT(AdsScript)
 public:
  std::shared_ptr<BannerView> bannerView;
  std::shared_ptr<InterstitialAd> interstitalAd;
  std::shared_ptr<RewardedAd> rewardedAds;

 private:
  std::string BannerAD_ID;
  std::string Interstitial_ID;
  std::string RewardedAds_ID;
  std::string Ovlad_AD_ID;

 public:
  bool TestAD = false;
  static inline Ref<AdsScript>& instance = shared::ads_instance;  // the facade created last

  void on_create() override;

  // Each shows a video ad if one is ready, else nothing; the caller goes on at once.
  void ShowAdOnLevelCompleteOrPause();
  void ShowAdOnLevelFail();
  void ShowOvladAD();
  void ShowInterstitial();
  // Banners are not shown in this game.
  void ShowBanner(std::string name);
  void RemoveBanner();

  void LoadBannerAD(AdSize adSize, AdPosition pos);
  void LoadInterstitialAds();
  void LoadRewardedAd();
  bool CheckRewardedVideoLoaded();
  void ShowRewardedVideo();

  // The rewarded video's event handlers.
  void HandleRewardedAdLoaded(RewardedAd& sender);
  void HandleRewardedAdFailedToLoad(RewardedAd& sender, const AdErrorEventArgs& args);
  void HandleRewardedAdOpening(RewardedAd& sender);
  void HandleRewardedAdFailedToShow(RewardedAd& sender, const AdErrorEventArgs& args);
  void HandleRewardedAdClosed(RewardedAd& sender);
  void HandleUserEarnedReward(RewardedAd& sender, const Reward& args);

  void LoadingMain();

 private:
  void take_settings();
  void show_video_ad();
  void Request_Banner(AdSize adSize, AdPosition pos);
  void EventHandling();
};

// The ad facade, or nullptr when the run has none (a test scene with no start-up scene): the one
// way every script reaches it.
inline AdsScript* ad_facade() { return AdsScript::instance.get(); }

}  // namespace r20
