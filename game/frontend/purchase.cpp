/*
 * Pays for a vehicle out of the saved coin balance, or refuses when it is short.
 */
#include "game/frontend/purchase.h"

#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

void buy_vehicle(World& world, std::int32_t price, std::string_view owned, const ObjectRef& buy_button,
                 const ObjectRef& low_coins) {
  Prefs& prefs = world.prefs();
  const std::int32_t balance = prefs.get_int(keys::Secore);
  // A balance equal to the price is enough: 1000 against 1000 leaves 0.
  if (balance < price) {
    set_active(low_coins, true);
    return;
  }
  prefs.set_int(keys::Secore, saturating_add(balance, -price));
  set_active(buy_button, false);
  prefs.set_int(owned, 1);
}

}  // namespace r20
