/*
 * Keeps a bounded history of lines and passes each one to the sink, holding early warnings and
 * errors until a sink is attached.
 */
#include "engine/core/log.h"

#include <algorithm>

namespace r20 {

void Log::write(std::string line, LogLevel level) {
  // Once 200 are held, later ones are left out here, so the earliest survive.
  if (sink_) sink_(level, line);
  else if (level != LogLevel::Debug && early_.size() < kMaxEarly) early_.emplace_back(level, line);
  if (lines_.size() >= kMaxLines) lines_.pop_front();
  lines_.push_back(std::move(line));
}

void Log::set_sink(Sink sink) {
  sink_ = std::move(sink);
  if (!sink_) return;
  for (const auto& [level, line] : early_) sink_(level, line);
  early_.clear();
}

bool Log::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace r20
