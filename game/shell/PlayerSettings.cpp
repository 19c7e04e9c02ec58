#include "game/shell/PlayerSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_mix.h"
#include "engine/core/world.h"
#include "engine/ui/screen.h"

namespace r20 {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFile = "settings.json";

float volume_step(float v) { return std::clamp(std::round(v * 10.0f) / 10.0f, 0.0f, 1.0f); }

float read_volume(const nlohmann::json& s, const char* key, float fallback) {
  return s.contains(key) && s[key].is_number() ? volume_step(s[key].get<float>()) : fallback;
}
bool read_flag(const nlohmann::json& s, const char* key, bool fallback) {
  return s.contains(key) && s[key].is_boolean() ? s[key].get<bool>() : fallback;
}

// Write to a temporary file beside the target, sync it, then rename it over: a crash leaves the
// old file or the new one, never half of one.
bool write_atomically(const fs::path& file, const std::string& bytes, std::string& error) {
  std::string tmpl = (file.parent_path() / ".settings.json.tmp-XXXXXX").string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return error = "cannot create a temporary file", false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(tmpl.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmpl.c_str());
    return error = "cannot write it", false;
  }
  return true;
}
}  // namespace

PlayerSettings::PlayerSettings(World& world) : world_(world) {
  const nlohmann::json& all = world.settings();
  if (!all.contains(kSection) || !all[kSection].is_object()) return;
  const nlohmann::json& s = all[kSection];
  music_ = read_volume(s, "music_volume", music_);
  effects_ = read_volume(s, "effects_volume", effects_);
  full_screen_ = read_flag(s, "full_screen", full_screen_);
  touch_buttons_ = read_flag(s, "touch_buttons", touch_buttons_);
}

PlayerSettings& PlayerSettings::of(World& world) { return world.service<PlayerSettings>(); }

void PlayerSettings::set_music_volume(float v) {
  music_ = volume_step(v);
  save();
  apply();
}
void PlayerSettings::set_effects_volume(float v) {
  effects_ = volume_step(v);
  save();
  apply();
}
void PlayerSettings::set_full_screen(bool on) {
  full_screen_ = on;
  save();
  apply();
}
void PlayerSettings::set_touch_buttons(bool on) {
  touch_buttons_ = on;
  save();
}

void PlayerSettings::apply() {
  AudioMix::of(world_).set(music_, effects_);
  Screen& screen = Screen::of(world_);
  if (screen.fullscreen != full_screen_) screen.set_fullscreen(full_screen_);
}

void PlayerSettings::save() {
  const fs::path dir = world_.data_dir();
  const fs::path file = dir / kFile;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Keep the rest of the player's file; a damaged one is set aside, not overwritten unseen.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  // A FIFO or a folder in the file's place would hang the read or be moved aside: leave it alone.
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
    world_.log().warn(file.string() + " is not a regular file; the settings are kept for this run only");
    return;
  }
  if (std::ifstream in(file); in) {
    doc = nlohmann::ordered_json::parse(in, nullptr, false);  // discarded: not an object, as below
    if (!doc.is_object()) {
      char stamp[32];
      const std::time_t now = std::time(nullptr);
      std::tm tm{};
      ::localtime_r(&now, &tm);
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
      const fs::path aside = dir / (std::string(kFile) + ".damaged-" + stamp);
      fs::rename(file, aside, ec);
      world_.log().warn(file.string() + " was not a JSON object; kept as " + aside.filename().string() +
                        " and written afresh");
      doc = nlohmann::ordered_json::object();
    }
  }
  // Laid over what the file held, as the launch lays the file over the game's defaults.
  nlohmann::ordered_json mine;
  mine[kSection]["music_volume"] = std::round(music_ * 10.0) / 10.0;  // 0.8, not 0.800000011920929
  mine[kSection]["effects_volume"] = std::round(effects_ * 10.0) / 10.0;
  mine[kSection]["full_screen"] = full_screen_;
  mine[kSection]["touch_buttons"] = touch_buttons_;
  if (doc.contains(kSection) && !doc[kSection].is_object()) doc.erase(kSection);
  doc.merge_patch(mine);
  std::string error;
  if (!write_atomically(file, doc.dump(2) + "\n", error))
    world_.log().warn("settings: cannot save " + file.string() + ": " + error + "; kept for this run");
}

}  // namespace r20
