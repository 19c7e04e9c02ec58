#pragma once
// Small steps that several level scripts share: the chosen vehicle index.
#include <cstdint>

namespace r20 {

// The vehicle index chosen in the menu.
std::int32_t chosen_vehicle();

}  // namespace r20
