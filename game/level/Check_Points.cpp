#include "game/level/Check_Points.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

void Check_Points::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // The gate reacts once, even if the vehicle touches it again before it is removed.
  if (auto* box = object().get_component<BoxCollider>()) box->set_enabled(false);
  set_active(next1, true);
  if (AudioSource* s = chack_point.get()) s->play();
  Prefs& prefs = world().prefs();
  prefs.set_int(keys::chk, saturating_add(prefs.get_int(keys::chk), -1));
  world().destroy(&object());
}

void Check_Points::reflect(TypeBuilder<Check_Points>& t) {
  t.field("next1", &Check_Points::next1).field("chack_point", &Check_Points::chack_point);
}

}  // namespace r20
