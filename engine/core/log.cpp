#include "engine/core/log.h"

#include <algorithm>

namespace r20 {

void Log::write(std::string line, LogLevel level) {
  if (sink_) sink_(level, line);
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
}

bool Log::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace r20
