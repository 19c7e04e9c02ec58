/*
 * Compares each star's index with the highest completed level, read again every frame, so the list
 * follows a change in the saved keys.
 */
#include "game/frontend/LevelStars.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

void LevelStars::update() {
  Prefs& prefs = world().prefs();
  const std::int32_t done = std::max(prefs.get_int(keys::UnlockStatus), prefs.get_int(keys::Unlock));
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (SceneObject* s = stars[i].get()) {
      // With done at 3, stars 0, 1 and 2 show, for levels 1 to 3.
      const bool shown = static_cast<std::int32_t>(i) < done;
      if (s->active_self() != shown) s->set_active(shown);
    }
}

void LevelStars::reflect(TypeBuilder<LevelStars>& t) { t.field("stars", &LevelStars::stars); }

}  // namespace r20
