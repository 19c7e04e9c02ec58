#pragma once
// Counters of the text texture cache, for tests and the performance overlay.
#include <cstddef>

namespace r20::gl {

struct TextCacheStats {
  std::size_t entries = 0;
  std::size_t hits = 0;
  std::size_t renders = 0;  // misses that rendered a texture
  std::size_t evictions = 0;
  std::size_t failures = 0;  // text the font library refused (e.g. broken UTF-8)
  std::size_t atlas_resets = 0;  // times the shared texture ran out of room and started afresh
};

}  // namespace r20::gl
