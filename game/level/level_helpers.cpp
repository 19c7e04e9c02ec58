#include "game/level/level_helpers.h"

#include "game/frontend/Main_Menu.h"

namespace r20 {

std::int32_t chosen_vehicle() { return Main_Menu::Car_Count; }

}  // namespace r20
