/*
 * Starts one timed sequence that ends by loading the main menu.
 */
#include "game/shell/First_Loading.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/shell/scenes.h"

namespace r20 {

void First_Loading::on_start() { start_sequence(Loading_Wait()); }

Sequence First_Loading::Loading_Wait() {
  // step_ is 0 during the wait and 1 from just before the load.
  step_ = 0;
  co_await seconds(6.0f);
  step_ = 1;
  world().load_scene(scenes::kMainMenu);
}

void First_Loading::reflect(TypeBuilder<First_Loading>& t) { t.op("Loading_Wait", &First_Loading::Loading_Wait); }

}  // namespace r20
