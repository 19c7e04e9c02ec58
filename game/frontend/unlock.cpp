/*
 * Updates the saved unlock mark on creation, then hides the locks it covers.
 */
#include "game/frontend/unlock.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

void unlock::on_create() {
  Prefs& prefs = world().prefs();
  const std::int32_t seen = prefs.get_int(keys::UnlockStatus);
  const std::int32_t done = prefs.get_int(keys::Unlock);
  if (seen <= done) prefs.set_int(keys::UnlockStatus, done);
  const std::int32_t n = prefs.get_int(keys::UnlockStatus);
  // Cast to size_t, a negative n would become huge and hide every lock.
  if (n < 0) return;
  // Inclusive bound: n = 3 hides entries 0 to 3.
  for (std::size_t i = 0; i <= static_cast<std::size_t>(n) && i < Locks.size(); ++i)
    if (Locks[i]) Locks[i]->set_active(false);
}

void unlock::reflect(TypeBuilder<unlock>& t) { t.field("Locks", &unlock::Locks); }

}  // namespace r20
