/*
 * Enables buttons from the saved count once, at creation; it disables none, so locked buttons must
 * start out not interactable.
 */
#include "game/frontend/LevelHandler.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

void LevelHandler::on_create() {
  lvlCount = world().prefs().get_int(keys::count);
  // A negative count would turn into a huge unsigned number below and enable the whole list.
  if (lvlCount < 0) return;
  for (std::size_t i = 0; i <= static_cast<std::size_t>(lvlCount) && i < lvl.size(); ++i)
    if (lvl[i]) lvl[i]->interactable = true;
}

void LevelHandler::reflect(TypeBuilder<LevelHandler>& t) {
  t.field("lvl", &LevelHandler::lvl).field("lvlCount", &LevelHandler::lvlCount);
}

}  // namespace r20
