/*
 * Hands the front end's component types to the registry passed in, one add call for each type.
 */
#include "engine/core/registry.h"
#include "game/frontend/BUY_Vehicals.h"
#include "game/frontend/Bus_Activation.h"
#include "game/frontend/ChangeCarColor.h"
#include "game/frontend/ChangeColorInGame.h"
#include "game/frontend/LOCKMANAGERSCRIPT.h"
#include "game/frontend/LevelHandler.h"
#include "game/frontend/LevelStars.h"
#include "game/frontend/Main_Menu.h"
#include "game/frontend/PanelSwitch.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/VehicleCaption.h"
#include "game/frontend/busselaction.h"
#include "game/frontend/unlock.h"
#include "game/frontend/unlock2.h"
#include "game/register_game.h"

namespace r20 {

// A new front-end component needs both its header included above and an add line here; writing its
// reflect function does not by itself put the type into this registry.
void register_frontend_types(Registry& r) {
  r.add<Main_Menu>();
  r.add<BUY_Vehicals>();
  r.add<Bus_Activation>();
  r.add<busselaction>();
  r.add<unlock>();
  r.add<LOCKMANAGERSCRIPT>();
  r.add<LevelHandler>();
  r.add<unlock2>();
  r.add<ChangeCarColor>();
  r.add<ChangeColorInGame>();
  r.add<PanelSwitch>();
  r.add<SettingsPanel>();
  r.add<LevelStars>();
  r.add<VehicleCaption>();
}

}  // namespace r20
