#pragma once
// The debug log: lines the scripts write for developers. A player never sees it; the console
// echoes it and tests read it. Warnings and errors come from the engine itself.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace r20 {

enum class LogLevel { Debug, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  void write(std::string line, LogLevel level = LogLevel::Debug);
  void warn(std::string line) { write(std::move(line), LogLevel::Warning); }
  void error(std::string line) { write(std::move(line), LogLevel::Error); }

  // Lines since the start or the last clear(), oldest first (the oldest are dropped past a bound).
  const std::deque<std::string>& lines() const { return lines_; }
  bool contains(std::string_view line) const;
  void clear() { lines_.clear(); }
  // Attaches the output. Warnings and errors written before there was one (while the world was
  // being set up: a damaged save moved aside, a broken settings file) are passed to it first.
  void set_sink(Sink sink);

 private:
  static constexpr std::size_t kMaxLines = 20000;
  static constexpr std::size_t kMaxEarly = 200;
  std::deque<std::string> lines_;
  std::vector<std::pair<LogLevel, std::string>> early_;  // warnings and errors before a sink
  Sink sink_;
};

}  // namespace r20
