#pragma once
// A vehicle bought with coins, as both the menu's vehicle browser and the shop strip buy them.
#include <cstdint>
#include <string_view>

#include "engine/core/object_ref.h"

namespace r20 {

class World;

// With at least `price` coins: charges them, hides `buy_button` (when wired) and saves 1 under
// `owned`. With fewer: shows `low_coins` and changes nothing, so the balance never goes below 0.
void buy_vehicle(World& world, std::int32_t price, std::string_view owned, const ObjectRef& buy_button,
                 const ObjectRef& low_coins);

}  // namespace r20
