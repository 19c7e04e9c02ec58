#pragma once
// Reading a settings file: a JSON object, or an empty one with a warning when the file is damaged.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace r20 {

// A missing file reads as an empty object, silently: the player need not have one.
nlohmann::json read_settings(const std::filesystem::path& file, Log& log);

}  // namespace r20
