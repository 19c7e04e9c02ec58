/*
 * Puts the component types for stops, doors, traffic, gates, stunt props and rewind into the
 * registry. Other code can then look a type up there by its name, as GatePointer does for gates
 * and finishes.
 */
#include "engine/core/registry.h"
#include "game/interactions/BikeSwitch.h"
#include "game/interactions/Bike_Collides.h"
#include "game/interactions/BreakONBusColision.h"
#include "game/interactions/Bus_Colliders.h"
#include "game/interactions/DoorOpener.h"
#include "game/interactions/Door_Animation.h"
#include "game/interactions/Doors.h"
#include "game/interactions/Gate_open.h"
#include "game/interactions/HitterInteractable.h"
#include "game/interactions/Move.h"
#include "game/interactions/PickPessenger2.h"
#include "game/interactions/SpeedUpBike.h"
#include "game/interactions/StartPick2.h"
#include "game/interactions/TimeBody.h"
#include "game/interactions/_Move.h"
#include "game/interactions/avoidtrafic.h"
#include "game/interactions/boxhit.h"
#include "game/interactions/cameraSwitch.h"
#include "game/interactions/droppassangers.h"
#include "game/interactions/hitbox.h"
#include "game/interactions/pickpassanger.h"
#include "game/interactions/startdrvafterpick.h"
#include "game/register_game.h"

namespace r20 {

// Takes the registry by reference and only adds to it. A type is named as a template argument, so
// a new line here also needs its header included above.
void register_interactions_types(Registry& r) {
  r.add<cameraSwitch>();
  r.add<BikeSwitch>();

  // Crashes, stops and doors.
  r.add<Bus_Colliders>();
  // This type only opens a pick-up; startdrvafterpick, added below, closes it, so the two belong
  // together.
  r.add<pickpassanger>();
  r.add<PickPessenger2>();
  r.add<droppassangers>();
  r.add<startdrvafterpick>();
  r.add<StartPick2>();
  r.add<Doors>();
  r.add<DoorOpener>();
  r.add<Door_Animation>();
  // Traffic, stations and gates.
  r.add<avoidtrafic>();
  r.add<BreakONBusColision>();
  // _Move and Move are two distinct types with their own headers; neither line replaces the other.
  r.add<_Move>();
  r.add<Gate_open>();
  r.add<Move>();
  // Stunt props and bike hazards.
  r.add<HitterInteractable>();
  r.add<hitbox>();
  r.add<boxhit>();
  r.add<Bike_Collides>();
  r.add<SpeedUpBike>();
  // The rewind recorder.
  r.add<TimeBody>();
}

}  // namespace r20
