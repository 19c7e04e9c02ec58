/*
 * Turns the tag of whatever the bus touches into a reaction. Water, traffic and fire each start
 * their own sequence, and all three end in FailureStep after a wait. Water gives its crash sound
 * and fire effect at the touch, fire gives them as its sequence starts, and traffic gives neither.
 */
#include "game/interactions/Bus_Colliders.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/ads/AdsScript.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void Bus_Colliders::on_trigger_enter(Collider& other) {
  const SceneObject& o = other.object();
  if (o.compare_tag("coin")) {
    world().log().write("on kun nahi ho rahai");
    start_sequence(CoinEffect());
  }
  if (o.compare_tag("Water2")) {
    play_crash();
    set_active(firepartical, true);
    start_sequence(WaterFailure());
  }
  if (o.compare_tag("Traffic")) start_sequence(TrafficFailure());
  if (o.compare_tag("FirePartical")) start_sequence(FireFailure());
  if (o.compare_tag("timescale")) world().set_time_scale(1.0f);
}

Sequence Bus_Colliders::CoinEffect() {
  set_active(particles, true);
  co_await seconds(2.0f);
  set_active(particles, false);
}

Sequence Bus_Colliders::WaterFailure() {
  co_await seconds(2.0f);
  FailureStep();
}

Sequence Bus_Colliders::TrafficFailure() {
  co_await seconds(2.0f);
  FailureStep();
}

// Waits 1 s, where water and traffic wait 2 s.
Sequence Bus_Colliders::FireFailure() {
  set_active(firepartical, true);
  play_crash();
  co_await seconds(1.0f);
  FailureStep();
}

// The crash failure: the panel over a frozen game, with the failure ad.
void Bus_Colliders::FailureStep() {
  set_active(Fail_panel, true);
  // Without an ad facade the failure still goes on to the freeze.
  if (AdsScript* ads = ad_facade()) ads->ShowAdOnLevelFail();
  // This is the world's time scale, not the bus's own, so it holds until something sets it again.
  world().set_time_scale(0.0f);
}

void Bus_Colliders::play_crash() {
  if (AudioSource* s = CrashSound.get()) s->play();
}

void Bus_Colliders::reflect(TypeBuilder<Bus_Colliders>& t) {
  t.field("Fail_panel", &Bus_Colliders::Fail_panel)
      .field("CrashSound", &Bus_Colliders::CrashSound)
      .field("particles", &Bus_Colliders::particles)
      .field("firepartical", &Bus_Colliders::firepartical);
}

}  // namespace r20
