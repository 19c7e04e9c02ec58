#include "app/level_run.h"

#include <chrono>
#include <cstdio>
#include <ostream>

#include "app/console.h"
#include "app/mechanics_met.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/level/Level_Manager.h"
#include "game/level/level_outcome.h"
#include "game/shell/shared_state.h"

namespace r20 {

namespace {

// Set as the program starts, so the wall time of a run counts its start-up too.
const auto kProcessStart = std::chrono::steady_clock::now();

// Calls an operation of the first script of a type, as a button in the scene would.
bool call(World& w, const char* type, const char* op, ArgValue arg = {}) {
  const TypeInfo* t = w.registry().find(type);
  const OpInfo* o = t ? t->op(op) : nullptr;
  Component* c = t ? w.find_component(*t) : nullptr;
  if (!o || !c) return false;
  o->call(*c, arg);
  return true;
}

bool run_until(Console& console, World& w, double real_seconds, const std::function<bool()>& done) {
  const double end = w.real_time() + real_seconds;
  while (w.real_time() < end && !w.quit_requested()) {
    if (done()) return true;
    console.frame();
  }
  return done();
}

}  // namespace

int play_level(World& w, Console& console, int level, int vehicle, std::ostream& out) {
  if (!run_until(console, w, 10.0, [&] { return w.scene_index() == 1; })) {
    out << "failed: the main menu did not open\n";
    return 1;
  }
  console.frame();
  call(w, "Main_Menu", "Play");
  for (int i = 0; i < vehicle; ++i) call(w, "Main_Menu", "nextcar");
  call(w, "Main_Menu", "Selectcehical");
  call(w, "Main_Menu", "Select_Level", std::int32_t{level});
  if (!run_until(console, w, 10.0, [&] { return w.scene_index() == 2; })) {
    out << "failed: the level did not load\n";
    return 1;
  }
  const LevelWatch watch(w);
  const double start = w.game_time();
  console.run_line("autopilot on", 0);
  MechanicsMet met;
  bool counting = false;
  int frames_in = 0;
  // Generous: the longest level has 150 s; slow motion and stops stretch real time.
  run_until(console, w, 600.0, [&] {
    // A few frames in, once the level's own switches have set it up for the chosen vehicle.
    if (!counting && ++frames_in > 3) counting = met.start(w, level);
    if (counting) met.frame(w);
    return watch.outcome() != LevelOutcome::Playing;
  });
  const bool completed = watch.outcome() == LevelOutcome::Completed;
  // Seconds left on the level's countdown when the run ended (the limit minus the driving time).
  std::string left = "?";
  if (const auto* manager = w.find_component<Level_Manager>()) left = format_number(manager->time);
  out << (completed ? "completed" : "failed") << " level=" << level << " vehicle=" << vehicle
      << " game_time=" << format_number(static_cast<float>(w.game_time() - start)) << " time_left=" << left
      << " coins=" << w.prefs().get_int(keys::Secore) << " Unlock=" << w.prefs().get_int(keys::Unlock);
  // The whole run, start-up and menu included: game time against the wall clock.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
  char timing[96];
  std::snprintf(timing, sizeof timing, " run_game_time=%.2f wall_time=%.3f speed=%.0fx", w.game_time(), wall,
                w.game_time() / wall);
  out << timing << "\n";
  met.stop(w);
  met.print(out);
  return completed ? 0 : 1;
}

}  // namespace r20
