#pragma once
// The debug log: lines the scripts write for developers. A player never sees it; the console
// echoes it and tests read it. Warnings and errors come from the engine itself.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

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
  void set_sink(Sink sink) { sink_ = std::move(sink); }

 private:
  static constexpr std::size_t kMaxLines = 20000;
  std::deque<std::string> lines_;
  Sink sink_;
};

}  // namespace r20
