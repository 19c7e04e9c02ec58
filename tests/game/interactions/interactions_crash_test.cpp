// The bus's crash handling: what each tagged object does when the bus meets it.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/scene/assets.h"
#include "game/ads/AdsScript.h"
#include "game/interactions/Bus_Colliders.h"
#include "packages/ads/ad_screen.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

// Puts a bus carrying Bus_Colliders into a small world, with its fail panel, crash sound and two
// effects, and checks what a contact with each tag changes and when. The tests run a frame first,
// then hand the bus a tagged trigger through touch(); the drive-through test instead lets physics
// find the contact. A failure is read from state shared by the whole world, the panel together
// with a time scale of 0, and a failure still waiting for its delay shows as a running sequence.
struct CrashRig : Rig {
  CrashRig() {
    panel = make("FailPanel", "Untagged", Vec3(0), nullptr, false);
    coin_fx = make("CoinEffect", "Untagged", Vec3(0), nullptr, false);
    fire_fx = make("FireEffect", "Untagged", Vec3(0), nullptr, false);
    bus = body("Bus", "Player", Vec3(0, 0, -10));
    crash = bus->add_component<AudioSource>();
    crash->clip = w().assets().clip("crash");
    script = bus->add_component<Bus_Colliders>();
    // The references are set before the loop below wakes the objects, so the script does not wake
    // with one of them missing.
    script->Fail_panel = panel;
    script->CrashSound = crash;
    script->particles = coin_fx;
    script->firepartical = fire_fx;
    for (SceneObject* o : {panel, coin_fx, fire_fx, bus}) wake(o);
  }
  // A hazard with `tag`, far from everything; the bus meets it as physics would report it.
  void touch(const std::string& tag) {
    // At this distance the trigger cannot overlap the bus, so physics adds no second report to the
    // one enter() makes.
    SceneObject* h = trigger("Hazard", tag, Vec3(100, 0, 100));
    wake(h);
    enter(bus, h);
  }
  bool failed() { return panel->active_self() && w().time_scale() == 0.0f; }

  SceneObject *panel, *coin_fx, *fire_fx, *bus;
  AudioSource* crash;
  Bus_Colliders* script;
};

struct HazardCase {
  const char* tag;
  // One flag covers both effects, because in these cases the crash sound and the fire start
  // together or not at all.
  bool sound_and_fire_at_once;
  double fails_after;  // game seconds
};

TEST(InteractionsCrash, HazardsFailTheLevelAfterTheirDelay) {
  const HazardCase cases[] = {{"Traffic", false, 2.0}, {"Water2", true, 2.0}, {"FirePartical", true, 1.0}};
  for (const HazardCase& c : cases) {
    SCOPED_TRACE(c.tag);
    // Each case needs its own world: the one before ended at time scale 0, where later waits would
    // not fall due.
    CrashRig r;
    r.frames(1);
    r.touch(c.tag);
    EXPECT_EQ(r.crash->is_playing(), c.sound_and_fire_at_once);
    EXPECT_EQ(r.fire_fx->active_self(), c.sound_and_fire_at_once);
    // The delay is checked from both sides: for 2.0 the panel is still hidden at 1.95 s and the
    // level has failed by 2.05 s.
    r.game_seconds(c.fails_after - 0.05);
    EXPECT_FALSE(r.panel->active_self());
    EXPECT_EQ(r.w().time_scale(), 1.0f);
    r.game_seconds(0.1);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(r.coin_fx->active_self());
  }
}

TEST(InteractionsCrash, ATrafficTouchFailsTwoSecondsLaterWhileTheBusDrivesOn) {
  CrashRig r;
  SceneObject* car = r.trigger("TrafficCar", "Traffic", Vec3(0, 0, 0), Vec3(3, 3, 1));
  r.wake(car);
  r.frames(1);
  RigidBody& rb = *r.bus->get_component<RigidBody>();
  rb.set_velocity(Vec3(0, 0, 20));
  // From z = -10 the bus has about 9 m to go before the two boxes meet, 0.45 s at 20 m/s. The loop
  // stops on the first frame with a sequence running, so the delay is measured from the touch.
  for (int i = 0; i < 120 && r.w().running_sequences() == 0; ++i) r.frames(1);
  ASSERT_EQ(r.w().running_sequences(), 1u);  // the touch
  r.game_seconds(1.9);
  // The touch comes near z = -1, and 1.9 s at 20 m/s adds 38 m, so the bus should be close to z =
  // 37.
  EXPECT_GT(r.bus->position().z, 30.0f);  // driven on, well past the car
  EXPECT_GT(rb.velocity().z, 19.0f);      // not stopped
  EXPECT_FALSE(r.crash->is_playing());    // no sound
  EXPECT_FALSE(r.panel->active_self());
  r.game_seconds(0.15);
  EXPECT_TRUE(r.failed());
}

TEST(InteractionsCrash, TwoFailuresDueInOneFrameRunTheFailureStepTwice) {
  CrashRig r;
  SceneObject* ads = r.make("AdsScript");
  ads->add_component<AdsScript>();
  r.wake(ads);
  r.frames(1);
  // Taken after the first frame, so queries made during start-up are not counted below.
  const int asked = AdScreen::of(r.w()).readyQueries;
  r.touch("Traffic");
  // Both tags have a 2 s delay and no frame runs between the touches, so both failures fall due
  // together, before the freeze can hold one back.
  r.touch("Water2");
  r.game_seconds(2.05);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(AdScreen::of(r.w()).readyQueries, asked + 2);  // the ad asked for twice
  // A failure that falls due after the freeze never runs: its wait no longer advances.
  r.touch("FirePartical");
  // Counted in frames, because game time stands still at time scale 0.
  r.frames(300);
  EXPECT_EQ(AdScreen::of(r.w()).readyQueries, asked + 2);
}

TEST(InteractionsCrash, CoinsFlashTheEffectForTwoSecondsFromTheFirstPickup) {
  CrashRig r;
  r.frames(1);
  r.touch("coin");
  EXPECT_TRUE(r.w().log().contains("on kun nahi ho rahai"));
  EXPECT_TRUE(r.coin_fx->active_self());
  r.game_seconds(1.0);
  r.touch("coin");
  // This is 2.05 s after the first pickup but 1.05 s after the second, so the first one's timer
  // decides.
  r.game_seconds(1.05);
  EXPECT_FALSE(r.coin_fx->active_self());  // the second pickup does not extend it
  r.game_seconds(1.0);
  EXPECT_FALSE(r.coin_fx->active_self());
  EXPECT_FALSE(r.panel->active_self());
}

TEST(InteractionsCrash, ATimescaleMarkerEndsSlowMotionAndOtherTagsAreIgnored) {
  CrashRig r;
  r.frames(1);
  // Half speed differs from both 1 and 0, so a reset or a freeze caused by an ignored tag would
  // show.
  r.w().set_time_scale(0.5f);
  r.touch("traffic");  // tags are compared case-sensitively
  r.touch("Untagged");
  EXPECT_EQ(r.w().time_scale(), 0.5f);
  r.touch("timescale");
  EXPECT_EQ(r.w().time_scale(), 1.0f);
  // Longer than the 2 s failure delay, so a failure started by one of these tags would have shown
  // its panel by now.
  r.game_seconds(3.0);
  EXPECT_FALSE(r.panel->active_self());
  EXPECT_EQ(r.w().running_sequences(), 0u);
}

}  // namespace
}  // namespace r20::test
