/*
 * Adds the level scripts' component types to the registry it is given, one call per type.
 */
#include "engine/core/registry.h"
#include "game/level/Check_Points.h"
#include "game/level/ControlsHint.h"
#include "game/level/ControlsView.h"
#include "game/level/Decrease_TimeScale.h"
#include "game/level/Game_PLay.h"
#include "game/level/Game_Paly1.h"
#include "game/level/Game_UI.h"
#include "game/level/GatePointer.h"
#include "game/level/IntroCountdown.h"
#include "game/level/IntroShot.h"
#include "game/level/TutorialTips.h"
#include "game/level/LevelComplete.h"
#include "game/level/Level_Complete.h"
#include "game/level/Level_Manager.h"
#include "game/level/leval_fail.h"
#include "game/level/star.h"
#include "game/register_game.h"

namespace r20 {

// register_game_types calls this after the shell and front-end lists and before the interactions.
// A new level script needs an add here, and its header among the includes so that the type's name
// is known.
void register_level_types(Registry& r) {
  r.add<Level_Manager>();
  r.add<Game_UI>();
  r.add<ControlsView>();
  r.add<ControlsHint>();
  r.add<LevelComplete>();
  r.add<leval_fail>();
  r.add<Level_Complete>();
  r.add<Game_PLay>();
  r.add<Game_Paly1>();
  r.add<Check_Points>();
  r.add<star>();
  r.add<Decrease_TimeScale>();
  r.add<IntroCountdown>();
  r.add<IntroShot>();
  r.add<GatePointer>();
  r.add<TutorialTips>();
}

}  // namespace r20
