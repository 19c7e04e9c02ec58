/*
 * Opens levels by switching objects: a level's button is shown and its lock hidden. on_create does
 * this from the saved number, the unlocklevel ops on request, and both go through open_up_to.
 * Nothing here writes the saved number, so an op changes just the objects of the current scene.
 */
#include "game/frontend/LOCKMANAGERSCRIPT.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/shell/shared_state.h"

namespace r20 {

namespace {
using Member = ObjectRef LOCKMANAGERSCRIPT::*;
// Entry i belongs to level i + 1; kLocks follows the same order, so one index reaches a level's
// button and its lock.
constexpr Member kButtons[] = {&LOCKMANAGERSCRIPT::b1, &LOCKMANAGERSCRIPT::b2, &LOCKMANAGERSCRIPT::b3,
                               &LOCKMANAGERSCRIPT::b4, &LOCKMANAGERSCRIPT::b5, &LOCKMANAGERSCRIPT::b6,
                               &LOCKMANAGERSCRIPT::b7, &LOCKMANAGERSCRIPT::b8, &LOCKMANAGERSCRIPT::b9,
                               &LOCKMANAGERSCRIPT::b10};
constexpr Member kLocks[] = {&LOCKMANAGERSCRIPT::lock1, &LOCKMANAGERSCRIPT::lock2, &LOCKMANAGERSCRIPT::lock3,
                             &LOCKMANAGERSCRIPT::lock4, &LOCKMANAGERSCRIPT::lock5, &LOCKMANAGERSCRIPT::lock6,
                             &LOCKMANAGERSCRIPT::lock7, &LOCKMANAGERSCRIPT::lock8, &LOCKMANAGERSCRIPT::lock9,
                             &LOCKMANAGERSCRIPT::lock10};
}  // namespace

// The key is read again for each candidate, as each comparison asks the store.
void LOCKMANAGERSCRIPT::on_create() {
  // A saved 4 matches once and opens levels 2, 3 and 4 in one call; 1, 0 or 11 matches nothing and
  // leaves the scene as placed.
  for (int v = 2; v <= 10; ++v)
    if (world().prefs().get_int(keys::unlock) == v) open_up_to(v);
}

void LOCKMANAGERSCRIPT::open_up_to(int n) {
  // Starting at 2 leaves b1 and lock1 alone, and the bound of 10 keeps the index inside the
  // tables. Unassigned references are skipped.
  for (int level = 2; level <= n && level <= 10; ++level) {
    if (const ObjectRef& b = this->*kButtons[level - 1]) b->set_active(true);
    if (const ObjectRef& l = this->*kLocks[level - 1]) l->set_active(false);
  }
}

void LOCKMANAGERSCRIPT::reflect(TypeBuilder<LOCKMANAGERSCRIPT>& t) {
  static const char* const buttons[] = {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10"};
  static const char* const locks[] = {"lock1", "lock2", "lock3", "lock4", "lock5",
                                      "lock6", "lock7", "lock8", "lock9", "lock10"};
  // Names and member pointers are paired by position, so the name lists must keep the order of
  // kButtons and kLocks.
  for (int i = 0; i < 10; ++i) t.field(buttons[i], kButtons[i]);
  for (int i = 0; i < 10; ++i) t.field(locks[i], kLocks[i]);
  t.op("unlocklevel2", &LOCKMANAGERSCRIPT::unlocklevel2)
      .op("unlocklevel3", &LOCKMANAGERSCRIPT::unlocklevel3)
      .op("unlocklevel4", &LOCKMANAGERSCRIPT::unlocklevel4)
      .op("unlocklevel5", &LOCKMANAGERSCRIPT::unlocklevel5)
      .op("unlocklevel6", &LOCKMANAGERSCRIPT::unlocklevel6)
      .op("unlocklevel7", &LOCKMANAGERSCRIPT::unlocklevel7)
      .op("unlocklevel8", &LOCKMANAGERSCRIPT::unlocklevel8)
      .op("unlocklevel9", &LOCKMANAGERSCRIPT::unlocklevel9)
      .op("unlocklevel10", &LOCKMANAGERSCRIPT::unlocklevel10);
}

}  // namespace r20
