#pragma once
// The player's own settings: music and effects volume, full screen and when the on-screen
// driving buttons show (by default once a finger has touched the screen, so that a player at a
// keyboard or a pad has the whole picture). They live in the "player" section of settings.json
// in the data folder (never among the saved keys of prefs.json): read at launch from
// assets/settings.json with the player's file laid over it, and written back at once and
// atomically on every change, keeping whatever else the player's file holds (through the same
// atomic writer as the saves). A launch
// that does not hold the data folder (another one is running on it) saves no settings either.
// Applied at once and at launch.
#include <string>

namespace r20 {

class World;

// When the on-screen driving buttons show. Saved as "on_touch", true or false.
enum class TouchButtons { OnTouch, Shown, Hidden };

class PlayerSettings {
 public:
  explicit PlayerSettings(World& world);
  static PlayerSettings& of(World& world);

  float music_volume() const { return music_; }
  float effects_volume() const { return effects_; }
  bool full_screen() const { return full_screen_; }
  TouchButtons touch_buttons() const { return touch_buttons_; }
  // Whether the buttons show now, as the setting and the screen say.
  bool touch_buttons_shown() const;

  // Each stores, saves and applies; volumes are kept within 0..1 in steps of 0.1.
  void set_music_volume(float v);
  void set_effects_volume(float v);
  void set_full_screen(bool on);
  void set_touch_buttons(TouchButtons when);

  // Hands the volumes to the audio mix (music and effects groups) and the full-screen wish to
  // the window.
  void apply();

  static constexpr const char* kSection = "player";

 private:
  void save();
  World& world_;
  float music_ = 1.0f, effects_ = 1.0f;
  bool full_screen_ = false;
  TouchButtons touch_buttons_ = TouchButtons::OnTouch;
  bool warned_not_saving_ = false;
};

}  // namespace r20
