/*
 * Sets up the chosen level and runs its clock. on_create reads the level number from the prefs,
 * takes the limits from kLevels, turns on that level's group and moves the chosen vehicle to its
 * start marker. It also stores the gate count that Check_Points lowers and LevelComplete tests.
 * From then on update shows the gates left and, once Game_UI has set l, counts the time down to
 * the failure panel.
 */
#include "game/level/Level_Manager.h"

#include <cmath>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"
#include "game/ads/AdsScript.h"
#include "game/frontend/Main_Menu.h"
#include "game/level/Game_UI.h"
#include "game/shell/shared_state.h"

namespace r20 {

// Gates to pass and seconds allowed, with level n in row n - 1: level 6 has 8 gates and 100 s. A
// gate count higher than the gates in the scene would make the level impossible to win.
const Level_Manager::LevelRow Level_Manager::kLevels[20] = {
    {3, 20.0f}, {4, 50.0f}, {4, 35.0f}, {3, 25.0f}, {4, 30.0f},  {8, 100.0f}, {4, 30.0f},
    {4, 35.0f}, {5, 40.0f}, {4, 25.0f}, {6, 40.0f}, {5, 70.0f},  {4, 40.0f},  {4, 35.0f},
    {5, 40.0f}, {7, 70.0f}, {7, 45.0f}, {5, 50.0f}, {3, 30.0f},  {7, 150.0f}};

namespace {
using Member = ObjectRef Level_Manager::*;
// Pointers to members let a level number pick its field. The order must follow the level numbers,
// here and in kMarkers.
constexpr Member kGroups[20] = {
    &Level_Manager::L1,  &Level_Manager::L2,  &Level_Manager::L3,  &Level_Manager::L4,  &Level_Manager::L5,
    &Level_Manager::L6,  &Level_Manager::L7,  &Level_Manager::L8,  &Level_Manager::L9,  &Level_Manager::L10,
    &Level_Manager::L11, &Level_Manager::L12, &Level_Manager::L13, &Level_Manager::L14, &Level_Manager::L15,
    &Level_Manager::L16, &Level_Manager::L17, &Level_Manager::L18, &Level_Manager::L19, &Level_Manager::L20};
constexpr Member kMarkers[20] = {
    &Level_Manager::RL1,  &Level_Manager::RL2,  &Level_Manager::RL3,  &Level_Manager::RL4,
    &Level_Manager::RL5,  &Level_Manager::RL6,  &Level_Manager::RL7,  &Level_Manager::RL8,
    &Level_Manager::RL9,  &Level_Manager::RL10, &Level_Manager::RL11, &Level_Manager::RL12,
    &Level_Manager::RL13, &Level_Manager::RL14, &Level_Manager::RL15, &Level_Manager::RL16,
    &Level_Manager::RL17, &Level_Manager::RL18, &Level_Manager::RL19, &Level_Manager::RL20};

void set_text(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}
}  // namespace

// Rounds to the nearest whole second: 19.6 shows 20, and 0.4 shows 0 while a little time is still
// left.
std::string countdown_text(float seconds) {
  // std::round rounds halves away from zero; "-0" never shows.
  const long whole = std::lround(seconds);
  return std::to_string(whole);
}

// Level numbers start at 1; one outside 1 to 20 gives an empty reference instead of reading past
// the table.
ObjectRef Level_Manager::group(int level) const {
  return level >= 1 && level <= 20 ? this->*kGroups[level - 1] : ObjectRef();
}

ObjectRef Level_Manager::marker(int level) const {
  return level >= 1 && level <= 20 ? this->*kMarkers[level - 1] : ObjectRef();
}

void Level_Manager::on_create() {
  const std::int32_t v = Main_Menu::Car_Count;
  // The index comes from the menu's choice; one that is negative or past the list leaves Bike
  // empty, and the placing below is then skipped.
  Bike = v >= 0 && static_cast<std::size_t>(v) < trucks.size() ? trucks[static_cast<std::size_t>(v)] : ObjectRef();
  // A level that ended or was paused leaves the scale at or near 0, and the new run would start
  // frozen.
  world().set_time_scale(1.0f);
  a = world().prefs().get_int(keys::Levels);
  world().log().write("a = " + std::to_string(a));
  if (a >= 1 && a <= 20) {
    const LevelRow& row = kLevels[a - 1];
    chk = totalchk = row.checkpoints;
    time = row.time_limit;
    set_active(group(a), true);
    SceneObject* start = marker(a).get();
    if (Bike && start) {
      Bike->set_position(start->position());
      Bike->set_rotation(start->rotation());
    }
    if (a == 1) {
      world().log().write("a");
      start_sequence(wait());
    }
    if (a == 6 || a == 16) world().log().write("jjbjbjbb");
  }
  // Starts the live counter afresh, dropping what an unfinished run left. Level 1 stores 3, and
  // three gates bring it to 0.
  world().prefs().set_int(keys::chk, chk);
  set_text(Tchk, std::to_string(totalchk));
}

Sequence Level_Manager::wait() {
  set_active(taturial, true);
  co_await seconds(3.0f);
  set_active(taturial, false);
}

void Level_Manager::update() {
  set_text(Rchk, std::to_string(world().prefs().get_int(keys::chk)));
  // The gate count above is refreshed even during the intro; only the clock waits.
  if (!Game_UI::l) return;
  time -= world().delta_time();
  set_text(Timertext, countdown_text(time));
  if (time <= 0.0f) {
    set_active(FailPenal, true);
    world().set_time_scale(0.0f);
    if (AdsScript* ads = ad_facade()) {
      ads->ShowAdOnLevelFail();
      ads->ShowBanner("BottomRight");
    }
    // Lifts the time above 0 so that this block does not run again, ads included, on the next
    // frame. At scale 0 no game time passes, so it stays at 1.
    time = 1.0f;
  }
}

void Level_Manager::reflect(TypeBuilder<Level_Manager>& t) {
  t.field("Bike", &Level_Manager::Bike).field("FailPenal", &Level_Manager::FailPenal);
  // Builds the field names L1 to L20, and RL1 to RL20 below, from the same tables, so names and
  // level numbers stay matched.
  for (int i = 0; i < 20; ++i) t.field("L" + std::to_string(i + 1), kGroups[i]);
  for (int i = 0; i < 20; ++i) t.field("RL" + std::to_string(i + 1), kMarkers[i]);
  t.field("Timertext", &Level_Manager::Timertext)
      .field("Tchk", &Level_Manager::Tchk)
      .field("Rchk", &Level_Manager::Rchk)
      .field("time", &Level_Manager::time)
      .field("a", &Level_Manager::a)
      .field("taturial", &Level_Manager::taturial)
      .field("totalchk", &Level_Manager::totalchk)
      .field("chk", &Level_Manager::chk)
      .field("trucks", &Level_Manager::trucks)
      .op("wait", &Level_Manager::wait);
}

}  // namespace r20
