/*
 * Finds the player's vehicle and, when the stored level flag is 0, puts it and the pick-up point
 * at the origin.
 */
#include "game/level/Game_Paly1.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

void Game_Paly1::on_create() {
  // The lookup replaces whatever the scene bound to Bus.
  Bus = world().find_with_tag("Player");
  flag = world().prefs().get_int(keys::Level);
  if (flag == 0) {
    if (Bus) Bus->set_position(Vec3(0.0f));
    if (Pick) Pick->set_position(Vec3(0.0f));
  }
}

void Game_Paly1::reflect(TypeBuilder<Game_Paly1>& t) {
  t.field("Bus", &Game_Paly1::Bus).field("Pick", &Game_Paly1::Pick).field("Drop", &Game_Paly1::Drop).field("flag", &Game_Paly1::flag);
}

}  // namespace r20
