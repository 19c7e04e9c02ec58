/*
 * Turns on the completion panel at a trigger entry; the "End" tag decides only whether a log line
 * is written as well.
 */
#include "game/level/Game_PLay.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace r20 {

void Game_PLay::on_trigger_enter(Collider& other) {
  if (other.object().compare_tag("End")) world().log().write("Colide");
  set_active(Complete_Penal, true);
}

void Game_PLay::reflect(TypeBuilder<Game_PLay>& t) { t.field("Complete_Penal", &Game_PLay::Complete_Penal); }

}  // namespace r20
