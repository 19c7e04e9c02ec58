/*
 * Moves a two-step strip with the flags Next and back, which the two arrow handlers read and write
 * together. The handlers show and hide buy buttons without looking at ownership; update() runs
 * every frame and hides the button of a vehicle already bought.
 */
#include "game/frontend/BUY_Vehicals.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/frontend/purchase.h"
#include "game/shell/shared_state.h"

namespace r20 {

// A bought vehicle's button goes, whatever the arrows did this frame.
void BUY_Vehicals::update() {
  Prefs& prefs = world().prefs();
  if (prefs.get_int(keys::Buyed2) == 1) set_active(Buy2, false);
  if (prefs.get_int(keys::Buyed3) == 1) set_active(Buy3, false);
}

void BUY_Vehicals::Click_Next() {
  // Either arrow clears a low-coins notice left by an earlier purchase attempt.
  set_active(Coins_Low, false);
  // From Next 0 and back 0, the first click shows Buy2 and sets Next to 1; the second swaps Buy2
  // for Buy3 and sets back to 1, so Click_Back can return to Buy2.
  if (Next == 1) {
    set_active(Buy2, false);
    set_active(Buy3, true);
    back = 1;
  } else if (Next == 0) {
    Next = 1;
    back = 0;
    set_active(Buy2, true);
    set_active(previous, true);
  }
}

void BUY_Vehicals::Click_Back() {
  set_active(Coins_Low, false);
  if (back == 1) {
    set_active(Buy2, true);
    set_active(Buy3, false);
    Next = 0;
    back = 0;
  } else if (back == 0) {
    back = 1;
    set_active(Buy2, false);
    Next = 0;
    set_active(previous, false);
  }
}

void BUY_Vehicals::BuyV2() {
  world().log().write(std::to_string(world().prefs().get_int(keys::Secore)));
  buy_vehicle(world(), 1000, keys::Buyed2, ObjectRef(), Coins_Low);  // update() hides the button
}

// No button is passed here either: update() hides Buy3 once its key reads 1.
void BUY_Vehicals::BuyV3() { buy_vehicle(world(), 2000, keys::Buyed3, ObjectRef(), Coins_Low); }

void BUY_Vehicals::reflect(TypeBuilder<BUY_Vehicals>& t) {
  t.field("Buy2", &BUY_Vehicals::Buy2)
      .field("Buy3", &BUY_Vehicals::Buy3)
      .field("previous", &BUY_Vehicals::previous)
      .field("Coins_Low", &BUY_Vehicals::Coins_Low)
      .field("Next", &BUY_Vehicals::Next)
      .field("back", &BUY_Vehicals::back)
      .op("Click_Next", &BUY_Vehicals::Click_Next)
      .op("Click_Back", &BUY_Vehicals::Click_Back)
      .op("BuyV2", &BUY_Vehicals::BuyV2)
      .op("BuyV3", &BUY_Vehicals::BuyV3);
}

}  // namespace r20
