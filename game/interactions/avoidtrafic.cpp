/*
 * Pauses a car's path mover while a "Player" object is in the trigger. Entry sounds the horn and
 * calls stop1, exit calls play1, and walk turns false and true along with them.
 */
#include "game/interactions/avoidtrafic.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/audio/playhorn.h"
#include "packages/pathmover/path_mover.h"

namespace r20 {

namespace {
// Null if the handle is empty or the object has no PathMover; stop1 and play1 then skip the mover.
PathMover* mover_of(const ObjectRef& car) {
  SceneObject* o = car.get();
  return o ? o->get_component<PathMover>() : nullptr;
}
}  // namespace

void avoidtrafic::on_start() { walk = true; }

void avoidtrafic::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // Looked up again on each arrival, replacing the previous handle; without a horn the car still
  // stops.
  horn = world().find("horn");
  if (SceneObject* h = horn.get())
    if (playhorn* p = h->get_component<playhorn>()) p->playhorn1();
  stop1();
}

void avoidtrafic::on_trigger_exit(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // Set here and not in play1, so play1 called by itself resumes the mover but leaves walk
  // unchanged.
  walk = true;
  play1();
}

void avoidtrafic::stop1() {
  walk = false;
  if (PathMover* m = mover_of(car)) m->Pause(0.0f);  // until the player has gone
}

void avoidtrafic::play1() {
  if (PathMover* m = mover_of(car)) m->Resume();
}

void avoidtrafic::reflect(TypeBuilder<avoidtrafic>& t) {
  t.field("car", &avoidtrafic::car)
      .field("horn", &avoidtrafic::horn)
      .field("walk", &avoidtrafic::walk)
      .op("stop1", &avoidtrafic::stop1)
      .op("play1", &avoidtrafic::play1);
}

}  // namespace r20
