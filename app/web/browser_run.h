#pragma once
// The game in a browser page (the web build only).
#include <memory>

#include "app/options.h"

namespace r20 {

class World;

// Opens the page's window on `world` and hands the loop to the browser: one game frame per
// animation frame, for as long as the page is open or until the player leaves the game.
int run_browser(const Options& options, std::unique_ptr<World> world);

}  // namespace r20
