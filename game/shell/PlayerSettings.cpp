#include "game/shell/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/audio/audio_mix.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/saved_file.h"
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
// Files from before "on_touch" hold true or false, which keep their meaning.
constexpr const char* kOnTouch = "on_touch";
TouchButtons read_touch_buttons(const nlohmann::json& s, TouchButtons fallback) {
  if (!s.contains("touch_buttons")) return fallback;
  const nlohmann::json& v = s["touch_buttons"];
  if (v.is_boolean()) return v.get<bool>() ? TouchButtons::Shown : TouchButtons::Hidden;
  if (v.is_string() && v.get<std::string>() == kOnTouch) return TouchButtons::OnTouch;
  return fallback;
}

// Beside settings.json, named so that the launch holding the data folder can tell a write killed
// half way from the player's own files.
constexpr const char* kTempPrefix = ".settings.json.tmp-";
// Far larger than any settings file the game writes; a bigger one is not read whole.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;
}  // namespace

PlayerSettings::PlayerSettings(World& world) : world_(world) {
  // Writes killed half way leave their temporary file; only the launch holding the folder may
  // tidy them, since another launch's live ones look the same.
  if (!world.prefs().folder_in_use()) remove_saved_temps(world.data_dir(), kTempPrefix);
  const nlohmann::json& all = world.settings();
  if (!all.contains(kSection) || !all[kSection].is_object()) return;
  const nlohmann::json& s = all[kSection];
  music_ = read_volume(s, "music_volume", music_);
  effects_ = read_volume(s, "effects_volume", effects_);
  full_screen_ = read_flag(s, "full_screen", full_screen_);
  touch_buttons_ = read_touch_buttons(s, touch_buttons_);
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
bool PlayerSettings::touch_buttons_shown() const {
  return touch_buttons_ == TouchButtons::Shown ||
         (touch_buttons_ == TouchButtons::OnTouch && Screen::of(world_).touched);
}

void PlayerSettings::set_touch_buttons(TouchButtons when) {
  touch_buttons_ = when;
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
  // The data folder belongs to the launch that holds its lock (the prefs store takes it): a second
  // launch keeps its settings for this run, as it does its saves, and never interleaves writes.
  if (world_.prefs().folder_in_use()) {
    if (!warned_not_saving_)
      world_.log().warn("settings: not saving " + file.string() + " (" + world_.prefs().not_saving() +
                        "); the settings are kept for this run only");
    warned_not_saving_ = true;
    return;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Keep the rest of the player's file; a damaged one is set aside, not overwritten unseen, and
  // one that cannot be read (permission denied, a FIFO or a folder in its place) is left alone.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  std::string text, error;
  switch (read_saved_file(file, text, error, kMaxFileBytes)) {
    case SavedRead::kAbsent:
      break;
    case SavedRead::kUnreadable:
      world_.log().warn("settings: cannot read " + file.string() + ": " + error +
                        "; leaving it as it is, the settings are kept for this run only");
      return;
    case SavedRead::kRead:
      doc = text.size() > kMaxFileBytes ? nlohmann::ordered_json()
                                        : nlohmann::ordered_json::parse(text, nullptr, false);  // discarded: not an object
      if (!doc.is_object()) {
        // Never over an earlier damaged copy, even one set aside within the same second.
        const fs::path aside = move_saved_aside(file, std::string(kFile) + ".damaged-" + saved_file_stamp());
        if (aside.empty()) {
          world_.log().warn("settings: " + file.string() + " was not a JSON object and could not be moved aside; " +
                            "leaving it as it is, the settings are kept for this run only");
          return;
        }
        world_.log().warn(file.string() + " was not a JSON object; kept as " + aside.filename().string() +
                          " and written afresh");
        doc = nlohmann::ordered_json::object();
      }
      break;
  }
  // Laid over what the file held, as the launch lays the file over the game's defaults.
  nlohmann::ordered_json mine;
  mine[kSection]["music_volume"] = std::round(music_ * 10.0) / 10.0;  // 0.8, not 0.800000011920929
  mine[kSection]["effects_volume"] = std::round(effects_ * 10.0) / 10.0;
  mine[kSection]["full_screen"] = full_screen_;
  if (touch_buttons_ == TouchButtons::OnTouch) mine[kSection]["touch_buttons"] = kOnTouch;
  else mine[kSection]["touch_buttons"] = touch_buttons_ == TouchButtons::Shown;
  if (doc.contains(kSection) && !doc[kSection].is_object()) doc.erase(kSection);
  doc.merge_patch(mine);
  const SavedWrite w = write_saved_file(file, doc.dump(2) + "\n", kTempPrefix);
  if (!w.written)
    world_.log().warn("settings: cannot save " + file.string() + " (" + w.problem + "); kept for this run");
  else if (!w.problem.empty())
    world_.log().warn("settings: saved " + file.string() + " but " + w.problem);
}

}  // namespace r20
