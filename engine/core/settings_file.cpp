/*
 * Parses a file into JSON and falls back to an empty object when it cannot be opened, fails to
 * parse or holds another JSON type.
 */
#include "engine/core/settings_file.h"

#include <fstream>

namespace r20 {

nlohmann::json read_settings(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file);
  if (!in) return nlohmann::json::object();
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (j.is_object()) return j;
    log.warn(file.string() + ": expected a JSON object; ignored");
  } catch (const std::exception& e) {
    log.warn(file.string() + ": " + e.what() + "; ignored");
  }
  return nlohmann::json::object();
}

}  // namespace r20
