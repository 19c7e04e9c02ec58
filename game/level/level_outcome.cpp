#include "game/level/level_outcome.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

namespace {
// Below the slowest play (the stunt shot, 0.2) and above the slowest ending (a bike's fall, 0.02).
constexpr float kFrozen = 0.05f;
}  // namespace

LevelWatch::LevelWatch(World& world) : world_(world), coins_at_start_(world.prefs().get_int(keys::Secore)) {}

LevelOutcome LevelWatch::outcome() const {
  // Completion pays first and freezes in the same step; a failure freezes without paying.
  if (world_.prefs().get_int(keys::Secore) > coins_at_start_) return LevelOutcome::Completed;
  return world_.time_scale() < kFrozen ? LevelOutcome::Failed : LevelOutcome::Playing;
}

}  // namespace r20
