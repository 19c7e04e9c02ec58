#pragma once
// Outgoing link addresses are deployment settings (the "links" section of settings.json), never
// written into code or scenes. A scene names one as "@key"; any other text is an address as is.
#include <string>
#include <string_view>

namespace r20 {

class World;

// The address under settings "links"/`key`, or "" when there is none (opening "" is refused).
std::string settings_link(World& world, std::string_view key);
// "@key" -> settings_link(key); anything else unchanged.
std::string resolve_link(World& world, const std::string& text);

}  // namespace r20
