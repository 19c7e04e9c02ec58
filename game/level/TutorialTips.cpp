/*
 * Waits in update until all its conditions hold in the same frame, then hands over to a sequence
 * that shows and hides the panel.
 */
#include "game/level/TutorialTips.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/level/Game_UI.h"
#include "game/shell/shared_state.h"
#include "packages/ads/ad_screen.h"

namespace r20 {

void TutorialTips::on_create() { set_active(panel, false); }

void TutorialTips::update() {
  if (started_ || !Game_UI::l || world().prefs().get_int(keys::Levels) != level) return;
  if (AdScreen::of(world()).showing()) return;  // wait until the player can see the road
  // Set before the sequence starts, so later frames return at the first test and the sequence
  // starts once from here.
  started_ = true;
  start_sequence(Show());
}

Sequence TutorialTips::Show() {
  co_await seconds(delay);  // after the intro's GO
  set_active(panel, true);
  // With the default fields the panel shows 1 s after the start and goes at 9 s.
  co_await seconds(duration);
  set_active(panel, false);
}

void TutorialTips::reflect(TypeBuilder<TutorialTips>& t) {
  t.field("panel", &TutorialTips::panel)
      .field("level", &TutorialTips::level)
      .field("delay", &TutorialTips::delay)
      .field("duration", &TutorialTips::duration)
      .op("Show", &TutorialTips::Show);
}

}  // namespace r20
