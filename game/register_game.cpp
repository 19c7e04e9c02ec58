/*
 * Passes one registry through the folders' registration functions in turn, shell first and ads
 * last.
 */
#include "game/register_game.h"

namespace r20 {

void register_game_types(Registry& r) {
  register_shell_types(r);
  register_frontend_types(r);
  register_level_types(r);
  register_interactions_types(r);
  register_scenery_types(r);
  register_audio_types(r);
  register_ads_types(r);
}

}  // namespace r20
