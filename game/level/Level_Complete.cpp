/*
 * Stages a bus arrival. When the player enters, the trigger swaps the doors, places the bus on the
 * stop, changes cameras and holds the body still, then Wait frees it and opens the panel. The bus
 * to place is the one update found last, while the body to hold is the separately bound player.
 */
#include "game/level/Level_Complete.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/wired_body.h"

namespace r20 {

void Level_Complete::update() { Bus = world().find_with_tag("Player"); }

void Level_Complete::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  set_active(pessenger1, true);
  set_active(Door1, false);
  set_active(door2, true);
  // Without a bus or a stop position only the placing is skipped; the cameras, the hold and the
  // panel still follow.
  if (Bus && Pick_Position) {
    Bus->set_position(Pick_Position->position());
    Bus->set_rotation(Pick_Position->rotation());
  }
  world().log().write("Bushdhdhd");
  set_active(PessengerCam, true);
  set_active(drvCam, false);
  world().log().write("Move");
  // Held after the placing, so the body stays at the stop while the passenger camera runs.
  set_body_kinematic(player, true);
  start_sequence(Wait());
}

Sequence Level_Complete::Wait() {
  co_await seconds(15.0f);
  // Released in the same step that shows the panel, so the hold lasts the full 15 s.
  set_body_kinematic(player, false);
  set_active(Level_Completa, true);
}

void Level_Complete::reflect(TypeBuilder<Level_Complete>& t) {
  t.field("player", &Level_Complete::player)
      .field("pessenger1", &Level_Complete::pessenger1)
      .field("drvCam", &Level_Complete::drvCam)
      .field("PessengerCam", &Level_Complete::PessengerCam)
      .field("Level_Completa", &Level_Complete::Level_Completa)
      .field("Bus", &Level_Complete::Bus)
      .field("Pick_Position", &Level_Complete::Pick_Position)
      .field("Door1", &Level_Complete::Door1)
      .field("door2", &Level_Complete::door2)
      .op("Wait", &Level_Complete::Wait);
}

}  // namespace r20
