// The ad facade over the simulated services, and the two promo panels. Each case is a launch
// whose player settings file tunes the services (ready time, show time, failures, reward).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/assets.h"
#include "engine/ui/widgets.h"
#include "game/ads/AdsScript.h"
#include "game/ads/ChangeAds.h"
#include "game/ads/CustomInter.h"
#include "packages/ads/ad_screen.h"
#include "packages/ads/video_ad_service.h"
#include "tests/helpers/launch.h"

namespace r20 {
namespace {

using test::Launch;
using test::LaunchSetup;

// Runs ad scripts inside a launched world and judges them by what they leave behind: show and
// query counters, log lines, the coin balance and opened links. A rig writes its settings before
// launching on the same folder, and a test then adds the facade, steps simulated time and checks
// again. Time passes only through the launch's seconds and frames calls, so their order decides
// which ad is ready, showing or gone. The promo tests need no ad settings: they switch a panel on
// and off and read back its picture and link.
class AdsRig {
 public:
  explicit AdsRig(const std::string& ads_settings = "{}", bool game_scenes = false)
      : data_(test::temp_dir("ads-data")) {
    // The argument is pasted in as the raw value of "ads", so it must be a complete JSON value.
    // The file has to exist before the Launch below is made on this folder.
    std::ofstream(data_ / "settings.json") << R"({"ads": )" << ads_settings << "}";
    LaunchSetup setup;
    setup.data_dir = data_;
    setup.game_scenes = game_scenes;
    l = std::make_unique<Launch>(setup);
  }
  ~AdsRig() {
    // The launch goes first, so that the world and its preferences are finished with the folder
    // before it is deleted. Left to the members' own destruction, the launch would outlive this
    // body and the folder.
    l.reset();
    std::filesystem::remove_all(data_);
  }
  // Puts a facade into the running world, which owns it; the reference is good only while that
  // object lives. The object is marked to survive because a facade's scene move can fall due after
  // another one's has already replaced the scene.
  AdsScript& add_facade() {
    SceneObject* o = l->world().create_object("AdsScript");
    auto* a = o->add_component<AdsScript>();
    o->mark_survive();
    l->world().adopt(o);
    return *a;
  }
  World& w() { return l->world(); }
  AdScreen& screen() { return AdScreen::of(w()); }
  // A missing overlay counts as down, so this can be asked before an ad has been shown.
  bool overlay_up() { return screen().overlay && screen().overlay->active_in_hierarchy(); }
  // Rewards are paid into the stored "Secore" number, so the balance is read from preferences and
  // not from the facade.
  int coins() { return w().prefs().get_int("Secore"); }

  std::unique_ptr<Launch> l;

 private:
  std::filesystem::path data_;
};

// With a facade added at 0 s, an ad is ready at 3 s; shown then, it is gone at 8 s, and the next
// is ready at 11 s. The refill counts from the end of the showing: counted from its start, it
// would be done at 6 s.
const char* kQuick = R"({"ready_after_s": 3, "refill_after_s": 3, "show_seconds": 5, "load_seconds": 1})";

TEST(AdsFacade, RegistersInitialisesWithSettingsAndOpensTheMenuAt4Seconds) {
  AdsRig r(R"({"game_id": "player-game", "test_mode": false})", true);
  AdsScript& a = r.add_facade();
  EXPECT_EQ(ad_facade(), &a);
  auto& video = r.w().service<VideoAdService>();
  EXPECT_EQ(video.initializations(), 1);
  EXPECT_EQ(video.game_id(), "player-game");  // the player's file over assets/settings.json
  EXPECT_FALSE(video.test_mode());
  // Stops one sixtieth of a second short of the move, so the single frame after it pins the moment
  // from both sides.
  r.l->seconds(4.0 - 1.0 / 60);
  EXPECT_EQ(r.w().scene_loads(), 0);
  r.l->frames(1);
  EXPECT_EQ(r.w().scene_index(), 1);
}

// The identifiers come through the one reader of "ads": a value of the wrong kind is reported and
// the facade keeps its scene's value; keys the settings leave out keep the shipped ones.
TEST(AdsFacade, IdentifiersOfTheWrongKindAreReportedAndTheScenesKept) {
  AdsRig r(R"({"game_id": 1234, "banner_id": "player-banner"})");
  AdsScript& a = r.add_facade();
  const TypeInfo* t = r.w().registry().of(a);
  ASSERT_NE(t, nullptr);
  // Reads a field by its registered name and prints it as text, which is why the flag below is
  // compared with "true".
  auto field = [&](const char* name) { return t->field(name)->print(&a); };
  EXPECT_TRUE(r.w().log().contains("settings: ads.game_id has the wrong kind; default kept"));
  EXPECT_EQ(field("Ovlad_AD_ID"), "");  // the scene's (none here), not the shipped "0000000"
  EXPECT_EQ(r.w().service<VideoAdService>().game_id(), "");
  EXPECT_EQ(field("BannerAD_ID"), "player-banner");
  EXPECT_EQ(field("Interstitial_ID"), "test-interstitial-unit");  // assets/settings.json
  EXPECT_EQ(field("TestAD"), "true");                             // likewise
}

// The facades start at 0 s and 1 s, and each keeps its own four-second wait. The first move comes
// at 4 s and the second at 5 s, so replacing the first facade does not cancel its move.
TEST(AdsFacade, ASecondFacadeReplacesTheFirstAndSchedulesAnotherMove) {
  AdsRig r("{}", true);
  AdsScript& first = r.add_facade();
  r.l->seconds(1.0);
  AdsScript& second = r.add_facade();
  EXPECT_EQ(ad_facade(), &second);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(r.w().service<VideoAdService>().initializations(), 2);
  r.l->seconds(3.0);
  EXPECT_EQ(r.w().scene_loads(), 1);
  r.l->seconds(1.0);
  EXPECT_EQ(r.w().scene_loads(), 2);
}

// Every show operation asks the video-ad service and shows only a ready ad.
TEST(AdsFacade, VideoAdsShowOnlyWhenReady) {
  using Show = void (AdsScript::*)();
  const std::pair<const char*, Show> ops[] = {
      {"ShowAdOnLevelCompleteOrPause", &AdsScript::ShowAdOnLevelCompleteOrPause},
      {"ShowAdOnLevelFail", &AdsScript::ShowAdOnLevelFail},
      {"ShowOvladAD", &AdsScript::ShowOvladAD},
      {"ShowInterstitial", &AdsScript::ShowInterstitial},
  };
  // Each operation gets a new rig, so the counters start from zero and no ad is left over from the
  // operation before.
  for (const auto& [name, show] : ops) {
    AdsRig r(kQuick);
    AdsScript& a = r.add_facade();
    (a.*show)();  // right after start-up: nothing ready, nothing shown, the caller goes on
    // One query with no show proves that the operation asked the service and was turned down, not
    // that it did nothing.
    EXPECT_EQ(r.screen().readyQueries, 1) << name;
    EXPECT_EQ(r.screen().shows, 0) << name;
    EXPECT_FALSE(r.overlay_up()) << name;
    r.l->seconds(3.0);
    (a.*show)();
    EXPECT_EQ(r.screen().shows, 1) << name;
    EXPECT_TRUE(r.overlay_up()) << name;
    (a.*show)();  // one at a time
    EXPECT_EQ(r.screen().shows, 1) << name;
    r.l->seconds(5.0);
    EXPECT_FALSE(r.overlay_up()) << name << ": gone after its time";
    (a.*show)();
    EXPECT_EQ(r.screen().shows, 1) << name << ": the next one is not ready yet";
    r.l->seconds(3.0);
    (a.*show)();
    EXPECT_EQ(r.screen().shows, 2) << name;
  }
}

TEST(AdsFacade, TheCloseControlEndsAnAdEarly) {
  AdsRig r(kQuick);
  AdsScript& a = r.add_facade();
  r.l->seconds(3.0);
  a.ShowOvladAD();
  r.l->frames(1);
  SceneObject* close = r.w().find("CloseAdvertisement");
  ASSERT_NE(close, nullptr);
  // Only a frame of the five-second ad has run, so the overlay can be down afterwards only because
  // of this click.
  close->get_component<Button>()->click();
  EXPECT_FALSE(r.overlay_up());
  EXPECT_TRUE(r.w().log().contains("Advertisement closed"));
}

TEST(AdsFacade, BannersDoNothing) {
  AdsRig r(kQuick);
  AdsScript& a = r.add_facade();
  r.l->seconds(3.0);
  // Counted after start-up, so that the facade's own opening lines are not mistaken for banner
  // output.
  const auto lines = r.w().log().lines().size();
  for (const char* name : {"BottomRight", "Smart", "", "Top"}) a.ShowBanner(name);
  a.RemoveBanner();
  EXPECT_EQ(r.w().log().lines().size(), lines);
  EXPECT_EQ(r.screen().shows, 0);
  EXPECT_EQ(r.screen().readyQueries, 0);
}

TEST(AdsFacade, FailingServicesShowNothingAndReportTheFailedLoad) {
  // Ads would be ready at once here, so it is the failing loads, not the wait, that keep the
  // screen empty.
  AdsRig r(R"({"ready_after_s": 0, "load_seconds": 1, "fail_loads": true})");
  AdsScript& a = r.add_facade();
  r.l->seconds(2.0);
  a.ShowAdOnLevelFail();
  EXPECT_EQ(r.screen().shows, 0);
  a.LoadRewardedAd();
  // Half a second more than the load time, so the failure has been reported by now.
  r.l->seconds(1.5);
  EXPECT_TRUE(r.w().log().contains(
      "HandleRewardedAdFailedToLoad event received with message: No fill (simulated load failure)"));
  EXPECT_FALSE(a.CheckRewardedVideoLoaded());
  a.ShowRewardedVideo();
  EXPECT_EQ(r.screen().shows, 0);
  EXPECT_EQ(r.coins(), 0);
}

// Two completed videos pay 2000 whatever amount the service reports.
TEST(AdsFacade, RewardedVideosPay1000EachWhateverTheReportedAmount) {
  struct Case {
    const char* amount;
    const char* line;
  };
  const Case cases[] = {{"10", "HandleRewardedAdRewarded event received for 10 coins"},
                        {"2.5", "HandleRewardedAdRewarded event received for 2.5 coins"},
                        {"0", "HandleRewardedAdRewarded event received for 0 coins"}};
  for (const Case& c : cases) {
    AdsRig r(std::string(R"({"load_seconds": 1, "show_seconds": 5, "reward_type": "coins", "reward_amount": )") +
             c.amount + "}");
    AdsScript& a = r.add_facade();
    a.ShowRewardedVideo();  // nothing requested yet: nothing happens
    EXPECT_EQ(r.screen().shows, 0);
    a.LoadRewardedAd();
    EXPECT_TRUE(r.w().log().contains("False"));
    r.l->seconds(1.0);
    EXPECT_TRUE(r.w().log().contains("HandleRewardedAdLoaded event received"));
    for (int video = 1; video <= 2; ++video) {
      ASSERT_TRUE(a.CheckRewardedVideoLoaded()) << c.amount << " video " << video;
      // Holding the shown ad keeps it alive, so the next request cannot be given the same address
      // and pass for the old one.
      std::shared_ptr<RewardedAd> shown = a.rewardedAds;
      a.ShowRewardedVideo();
      EXPECT_NE(a.rewardedAds, shown) << "the next video is requested at once";
      r.l->frames(1);
      EXPECT_TRUE(r.w().log().contains("HandleRewardedAdOpening event received"));
      // Payment waits for the end of the video: during the second one the balance is still 1000,
      // and it becomes 2000 once the five seconds are over.
      EXPECT_EQ(r.coins(), (video - 1) * 1000);
      r.l->seconds(5.0);
      EXPECT_EQ(r.coins(), video * 1000) << c.amount;
    }
    EXPECT_TRUE(r.w().log().contains(c.line));
    EXPECT_TRUE(r.w().log().contains("Congratulation You Recevie 1000 Coins"));
    EXPECT_TRUE(r.w().log().contains("HandleRewardedAdClosed event received"));
  }
}

TEST(AdsFacade, AVideoClosedBeforeItsEndPaysNothing) {
  AdsRig r(R"({"load_seconds": 1, "show_seconds": 5})");
  AdsScript& a = r.add_facade();
  a.LoadRewardedAd();
  r.l->seconds(1.0);
  a.ShowRewardedVideo();
  r.l->seconds(2.0);
  r.screen().Close();
  // Runs past the moment the video would have ended by itself, so a late payment would show up
  // too.
  r.l->seconds(5.0);
  EXPECT_TRUE(r.w().log().contains("HandleRewardedAdClosed event received"));
  EXPECT_FALSE(r.w().log().contains("Congratulation You Recevie 1000 Coins"));
  EXPECT_EQ(r.coins(), 0);
}

TEST(AdsFacade, RewardSaturatesInsteadOfWrapping) {
  AdsRig r(R"({"load_seconds": 0, "show_seconds": 0})");
  AdsScript& a = r.add_facade();
  // Adding 1000 would give 2147484000, which is 353 above the largest 32-bit int, so the balance
  // must stop at that limit.
  r.w().prefs().set_int("Secore", 2147483000);
  a.LoadRewardedAd();
  r.l->frames(1);
  a.ShowRewardedVideo();
  r.l->frames(3);
  EXPECT_EQ(r.coins(), 2147483647);
}

// ---- promo panels ----------------------------------------------------------------------------

struct PromoRig {
  Launch l;
  ChangeAds* ads = nullptr;
  Image* image = nullptr;
  SceneObject* panel = nullptr;
  PromoRig() {
    World& w = l.world();
    // Created inactive, so adopting the panel does not count as an opening and the first call to
    // open() shows the first picture.
    panel = w.create_object("PromoPanel", nullptr, false);
    image = panel->add_component<Image>();
    ads = panel->add_component<ChangeAds>();
    for (const char* t : {"promo_racing", "promo_puzzle", "promo_offroad"}) ads->AdImg.push_back(w.assets().texture(t));
    // Links pair with the pictures by index. An entry starting with "@" is a name to be looked up,
    // while the middle one is used as written.
    ads->Url = {"@promo_racing", "https://example.com/two", "@promo_offroad"};
    w.adopt(panel);
  }
  // One opening of the panel: which picture and link it shows.
  std::pair<std::string, std::string> open() {
    // Switching the panel on is what picks the next picture. It is switched off again below so
    // that the next call is a new opening.
    panel->set_active(true);
    std::pair<std::string, std::string> shown{image->picture ? image->picture->name : "none",
                                              l.world().registry().find("ChangeAds")->field("currentUrl")->print(ads)};
    panel->set_active(false);
    return shown;
  }
};

TEST(AdsPromo, PicturesRotateAndWrapWithTheirLinks) {
  PromoRig r;
  const std::string racing = "https://example.com/route-twenty/promo/racing";
  const std::pair<std::string, std::string> want[] = {
      {"promo_racing", racing},
      {"promo_puzzle", "https://example.com/two"},
      {"promo_offroad", "https://example.com/route-twenty/promo/offroad"},
      {"promo_racing", racing},
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.open(), want[i]) << "opening " << i;
  // The stored number is the position to show next: four openings use 0, 1, 2 and 0, leaving 1.
  // The opening below therefore shows the second picture, and its link is the one opened.
  EXPECT_EQ(r.l->prefs().get_int("Ad"), 1);
  r.panel->set_active(true);
  r.ads->OpenURL();
  EXPECT_EQ(r.l->opened_links().back(), "https://example.com/two");
  r.ads->CloseAd(r.panel->ref());
  EXPECT_FALSE(r.panel->active_self());
}

TEST(AdsPromo, AStoredPositionPastTheEndStartsAgain) {
  // With three pictures, 3 is the first position past the end, 7 is well past it and -2 lies
  // before the start. Each shows position 0 and stores 1.
  for (int stored : {7, 3, -2}) {
    PromoRig r;
    r.l->prefs().set_int("Ad", stored);
    EXPECT_EQ(r.open().first, "promo_racing") << stored;
    EXPECT_EQ(r.l->prefs().get_int("Ad"), 1) << stored;
  }
}

// Only http and https links reach the system's handler; everything else is refused and logged.
TEST(AdsPromo, CustomLinksOpenOnlyWebAddresses) {
  Launch l;
  std::vector<std::string> handed;
  // Catches addresses at the last step before the system, so the test sees exactly what would be
  // handed over and no browser opens.
  l->set_link_opener([&](const std::string& url) { handed.push_back(url); });
  SceneObject* panel = l->create_object("CustomInterPanel");
  auto* ci = panel->add_component<CustomInter>();
  l->adopt(panel);
  struct Case {
    const char* given;
    const char* opened;  // "" when refused
  };
  const Case cases[] = {
      {"@partner_city_bus", "https://example.com/route-twenty/partners/city-bus"},
      {"http://example.com/a", "http://example.com/a"},
      {"ftp://example.com/a", ""},
      {"javascript:alert(1)", ""},
      {"https://example.com/a b; rm -rf x", ""},
      {"@no_such_link", ""},
      {"file:///etc/passwd", ""},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so a refused link cannot be judged by the address accepted before it.
    handed.clear();
    ci->OpenURL(c.given);
    if (*c.opened) {
      EXPECT_EQ(handed, std::vector<std::string>{c.opened}) << c.given;
    } else {
      EXPECT_TRUE(handed.empty()) << c.given;
      // A result of 0 from rfind with start 0 means the line begins with this text; the refusal
      // must also be the newest line in the log.
      EXPECT_EQ(l->log().lines().back().rfind("refused to open link: ", 0), 0u) << c.given;
    }
  }
  ci->CloseAd(panel->ref());
  EXPECT_FALSE(panel->active_self());
}

}  // namespace
}  // namespace r20
