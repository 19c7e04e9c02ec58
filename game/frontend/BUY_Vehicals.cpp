#include "game/frontend/BUY_Vehicals.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

namespace {
void set(const ObjectRef& o, bool active) {
  if (o) o->set_active(active);
}
}  // namespace

// A bought vehicle's button goes, whatever the arrows did this frame.
void BUY_Vehicals::update() {
  Prefs& prefs = world().prefs();
  if (prefs.get_int(keys::Buyed2) == 1) set(Buy2, false);
  if (prefs.get_int(keys::Buyed3) == 1) set(Buy3, false);
}

void BUY_Vehicals::Click_Next() {
  set(Coins_Low, false);
  if (Next == 1) {
    set(Buy2, false);
    set(Buy3, true);
    back = 1;
  } else if (Next == 0) {
    Next = 1;
    back = 0;
    set(Buy2, true);
    set(previous, true);
  }
}

void BUY_Vehicals::Click_Back() {
  set(Coins_Low, false);
  if (back == 1) {
    set(Buy2, true);
    set(Buy3, false);
    Next = 0;
    back = 0;
  } else if (back == 0) {
    back = 1;
    set(Buy2, false);
    Next = 0;
    set(previous, false);
  }
}

void BUY_Vehicals::BuyV2() {
  Prefs& prefs = world().prefs();
  const std::int32_t balance = prefs.get_int(keys::Secore);
  world().log().write(std::to_string(balance));
  if (balance < 1000) {
    set(Coins_Low, true);
    return;
  }
  prefs.set_int(keys::Secore, saturating_add(balance, -1000));
  prefs.set_int(keys::Buyed2, 1);
}

void BUY_Vehicals::BuyV3() {
  Prefs& prefs = world().prefs();
  const std::int32_t balance = prefs.get_int(keys::Secore);
  if (balance < 2000) {
    set(Coins_Low, true);
    return;
  }
  prefs.set_int(keys::Secore, saturating_add(balance, -2000));
  prefs.set_int(keys::Buyed3, 1);
}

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
