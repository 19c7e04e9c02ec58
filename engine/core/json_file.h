#pragma once
// The one way the engine reads a JSON file it did not write itself (scenes, includes, prefabs,
// assets.json, settings.json): a regular file only (never a folder, a FIFO or a device, and
// never blocking on one), of a bounded size and nesting depth, with every number finite. Any
// failure comes back as the JSON path where it happened and what was expected there, so each
// caller reports it in its own words and nothing is thrown past it.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace r20 {

struct JsonFileError {
  bool missing = false;  // the file does not exist (some callers treat that as "nothing to read")
  std::string path;      // JSON path of the failure, "" for the file as a whole
  std::string expected;  // what was expected there
};

// Deepest nesting of lists and objects a file may have; deeper ones are refused, not parsed on.
inline constexpr int kMaxJsonDepth = 512;
// Largest file read, in bytes.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 64u << 20;

// Reads and parses `file` into `out`. On failure returns false and fills `error`.
bool read_json_file(const std::filesystem::path& file, nlohmann::json& out, JsonFileError& error);
// The same for text already in memory.
bool parse_json_text(const std::string& text, nlohmann::json& out, JsonFileError& error);

}  // namespace r20
