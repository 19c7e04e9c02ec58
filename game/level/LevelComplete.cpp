/*
 * Decides the level's result when the player reaches the finish. The stored counter that
 * Check_Points lowers picks the branch: Wait for a win, FailWait for a miss. Both let the game run
 * on for a few seconds, then stop time, mute the sound and open their panel.
 */
#include "game/level/LevelComplete.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/wired_body.h"
#include "engine/prefs/prefs.h"
#include "game/ads/AdsScript.h"
#include "game/shell/shared_state.h"

namespace r20 {

void LevelComplete::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  Prefs& prefs = world().prefs();
  // Level_Manager stores the level's gate count here and each gate passed takes one off, so above
  // 0 means a gate was missed.
  if (prefs.get_int(keys::chk) > 0) {
    set_active(CheckMissedText, true);
    start_sequence(FailWait());
    return;
  }
  set_active(DRV_CAMERA, false);
  start_sequence(Wait());
  a = prefs.get_int(keys::Levels);
  world().log().write("a = " + std::to_string(a));
  // Written on entry, before the celebration; a level number outside 1 to 20 leaves the stored
  // value alone.
  if (a >= 1 && a <= 20) prefs.set_int(keys::Unlock, a);
}

Sequence LevelComplete::Wait() {
  set_active(particals, true);
  if (AudioSource* s = completesound.get()) s->play();
  // This also tells GatePointer that the finish has been reached, and it stops pointing here.
  set_active(ANIMATION_CAMERA, true);
  co_await seconds(1.0f);
  // The bike rolls on for 1 s before it is made kinematic and physics stops driving it.
  set_body_kinematic(bike, true);
  co_await seconds(4.0f);
  // Must follow the waits: they count game time, which stands still at scale 0.
  world().set_time_scale(0.0f);
  Prefs& prefs = world().prefs();
  // The sum saturates, so a very large total stays at the limit instead of wrapping round.
  prefs.set_int(keys::Secore, saturating_add(prefs.get_int(keys::Secore), 200));
  world().set_master_volume(0.0f);
  set_active(complete, true);
  if (AdsScript* ads = ad_facade()) {
    ads->ShowAdOnLevelCompleteOrPause();
    ads->ShowBanner("BottomRight");
  }
}

Sequence LevelComplete::FailWait() {
  co_await seconds(3.0f);
  set_active(CheckMissedText, false);
  set_body_kinematic(bike, true);
  world().set_time_scale(0.0f);
  world().set_master_volume(0.0f);
  set_active(LevelFailedPenal, true);
  if (AdsScript* ads = ad_facade()) {
    ads->ShowAdOnLevelFail();
    ads->ShowBanner("BottomRight");
  }
}

// Lifts the zero scale that either ending leaves behind.
void LevelComplete::start() { world().set_time_scale(1.0f); }

void LevelComplete::reflect(TypeBuilder<LevelComplete>& t) {
  t.field("complete", &LevelComplete::complete)
      .field("particals", &LevelComplete::particals)
      .field("completesound", &LevelComplete::completesound)
      .field("bike", &LevelComplete::bike)
      .field("DRV_CAMERA", &LevelComplete::DRV_CAMERA)
      .field("ANIMATION_CAMERA", &LevelComplete::ANIMATION_CAMERA)
      .field("CheckMissedText", &LevelComplete::CheckMissedText)
      .field("LevelFailedPenal", &LevelComplete::LevelFailedPenal)
      .field("a", &LevelComplete::a)
      .op("Wait", &LevelComplete::Wait)
      .op("FailWait", &LevelComplete::FailWait)
      .op("start", &LevelComplete::start);
}

}  // namespace r20
