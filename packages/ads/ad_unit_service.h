#pragma once
// The ad-unit service, simulated: banner views, interstitials and rewarded videos, each created
// for an ad-unit identifier and loaded with a default request. Loads finish in the background
// (`load_seconds` of real time, or fail when `fail_loads` is set); a rewarded video reports its
// progress through six events, always delivered on the main thread by the AdScreen pump.
// Reached as world.service<AdUnitService>().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packages/ads/ad_settings.h"

namespace r20 {

class World;

enum class AdSize { Banner, MediumRectangle, IabBanner, Leaderboard, SmartBanner };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A request with no targeting and no keywords: the only kind the game builds.
struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdErrorEventArgs {
  std::string Message;
};

struct Reward {
  double Amount = 0.0;
  std::string Type;
};

// A list of handlers, as the service's events offer them.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  AdEvent& operator+=(Handler h) {
    handlers_.push_back(std::move(h));
    return *this;
  }
  void fire(Args... args) const {
    const auto copy = handlers_;  // a handler may subscribe more
    for (const auto& h : copy) h(args...);
  }
  std::size_t size() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

class AdUnitService;

// What every ad unit shares: its identifier and a background load.
class AdUnit : public std::enable_shared_from_this<AdUnit> {
 public:
  AdUnit(AdUnitService& service, std::string id) : service_(service), id_(std::move(id)) {}
  virtual ~AdUnit() = default;
  const std::string& id() const { return id_; }
  bool is_loaded() const { return loaded_; }
  int loads() const { return loads_; }
  // Starts loading and returns at once.
  void load(const AdRequest& request);

 protected:
  virtual void loaded(bool ok, const std::string& message);
  AdUnitService& service_;
  std::string id_;
  bool loaded_ = false;
  int loads_ = 0;
};

class BannerView final : public AdUnit {
 public:
  BannerView(AdUnitService& s, std::string id, AdSize size, AdPosition pos)
      : AdUnit(s, std::move(id)), size_(size), position_(pos) {}
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

 private:
  AdSize size_;
  AdPosition position_;
};

class InterstitialAd final : public AdUnit {
 public:
  using AdUnit::AdUnit;
};

class RewardedAd final : public AdUnit {
 public:
  using AdUnit::AdUnit;
  AdEvent<RewardedAd&> OnAdLoaded;
  AdEvent<RewardedAd&, const AdErrorEventArgs&> OnAdFailedToLoad;
  AdEvent<RewardedAd&> OnAdOpening;
  AdEvent<RewardedAd&, const AdErrorEventArgs&> OnAdFailedToShow;
  AdEvent<RewardedAd&, const Reward&> OnUserEarnedReward;
  AdEvent<RewardedAd&> OnAdClosed;

  // Shows a loaded video on the ad screen; events follow from the pump.
  void show();
  bool shown() const { return shown_; }

 protected:
  void loaded(bool ok, const std::string& message) override;

 private:
  std::shared_ptr<RewardedAd> self() { return std::static_pointer_cast<RewardedAd>(shared_from_this()); }
  bool shown_ = false;
};

class AdUnitService {
 public:
  explicit AdUnitService(World& world);

  std::shared_ptr<BannerView> create_banner_view(const std::string& id, AdSize size, AdPosition pos);
  std::shared_ptr<InterstitialAd> create_interstitial(const std::string& id);
  std::shared_ptr<RewardedAd> create_rewarded_ad(const std::string& id);
  AdRequest build_default_request() const { return AdRequest{}; }

  World& world() { return world_; }
  const AdSettings& settings() const { return settings_; }
  int created() const { return created_; }

 private:
  World& world_;
  AdSettings settings_;
  int created_ = 0;
};

}  // namespace r20
