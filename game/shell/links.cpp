/*
 * Maps link text to addresses through the world's settings. A missing section, an unknown key and
 * a value that is not a string all end as an empty string.
 */
#include "game/shell/links.h"

#include "engine/core/world.h"

namespace r20 {

std::string settings_link(World& world, std::string_view key) {
  const auto& s = world.settings();
  auto links = s.find("links");
  if (links == s.end() || !links->is_object()) return {};
  auto it = links->find(std::string(key));
  return it != links->end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string resolve_link(World& world, const std::string& text) {
  // "@shop" looks up "shop"; a lone "@" looks up the empty key.
  if (!text.empty() && text[0] == '@') return settings_link(world, std::string_view(text).substr(1));
  return text;
}

}  // namespace r20
