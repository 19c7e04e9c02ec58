#pragma once
#include <iosfwd>
#include <functional>

namespace r20 {

class World;
class Console;

// Plays one level as a player would: through the main menu (vehicle browser, level list), then
// the level with the autopilot driving, and prints the outcome: completed or failed, the game
// time used, the coins and the last completed level. Returns 0 when completed, 1 when failed.
int play_level(World& world, Console& console, int level, int vehicle, std::ostream& out);

}  // namespace r20
