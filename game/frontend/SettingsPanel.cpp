/*
 * Drives the settings panel: each change reads the current value from the world's PlayerSettings,
 * writes the new one back and redraws the labels. The component keeps no copy of a setting, so
 * PlayerSettings stays the single source of what is shown. The labels are filled on creation, on
 * opening and after each change, all through show_values.
 */
#include "game/frontend/SettingsPanel.h"

#include <cmath>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/shell/PlayerSettings.h"

namespace r20 {

namespace {
// A fraction of full volume: percent shows one step as 10 %.
constexpr float kStep = 0.1f;

// Rounds before the cast because repeated 0.1 steps drift in float: 0.69999 gives 69.999, which a
// bare cast would show as 69 % instead of 70 %.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + " %"; }
void set_text(const Ref<Text>& t, std::string s) {
  if (Text* text = t.get()) text->text = std::move(s);
}
}  // namespace

// Hides the panel whatever state the scene saved it in.
void SettingsPanel::on_create() {
  set_active(panel, false);
  show_values();
}

// Refreshes the labels before showing the panel, since the settings may have changed elsewhere
// while it was closed.
void SettingsPanel::Open() {
  show_values();
  set_active(panel, true);
}

void SettingsPanel::Close() {
  set_active(panel, false);
}

// The sum is passed on unclamped, 1.1 from 1.0; show_values then reads back what the settings
// hold, not the sum.
void SettingsPanel::MusicUp() {
  PlayerSettings& s = PlayerSettings::of(world());
  s.set_music_volume(s.music_volume() + kStep);
  show_values();
}
void SettingsPanel::MusicDown() {
  PlayerSettings& s = PlayerSettings::of(world());
  s.set_music_volume(s.music_volume() - kStep);
  show_values();
}
void SettingsPanel::EffectsUp() {
  PlayerSettings& s = PlayerSettings::of(world());
  s.set_effects_volume(s.effects_volume() + kStep);
  show_values();
}
void SettingsPanel::EffectsDown() {
  PlayerSettings& s = PlayerSettings::of(world());
  s.set_effects_volume(s.effects_volume() - kStep);
  show_values();
}
void SettingsPanel::ToggleFullScreen() {
  PlayerSettings& s = PlayerSettings::of(world());
  s.set_full_screen(!s.full_screen());
  show_values();
}
void SettingsPanel::ToggleButtons() {
  PlayerSettings& s = PlayerSettings::of(world());
  // On touch, always, never, and round again.
  switch (s.touch_buttons()) {
    case TouchButtons::OnTouch: s.set_touch_buttons(TouchButtons::Shown); break;
    case TouchButtons::Shown: s.set_touch_buttons(TouchButtons::Hidden); break;
    case TouchButtons::Hidden: s.set_touch_buttons(TouchButtons::OnTouch); break;
  }
  show_values();
}

// A new TouchButtons value needs a case here and in ToggleButtons; without one the label keeps its
// old text.
void SettingsPanel::show_values() {
  const PlayerSettings& s = PlayerSettings::of(world());
  set_text(musicValue, percent(s.music_volume()));
  set_text(effectsValue, percent(s.effects_volume()));
  set_text(fullScreenValue, s.full_screen() ? "ON" : "OFF");
  switch (s.touch_buttons()) {
    case TouchButtons::OnTouch: set_text(buttonsValue, "ON TOUCH"); break;
    case TouchButtons::Shown: set_text(buttonsValue, "SHOWN"); break;
    case TouchButtons::Hidden: set_text(buttonsValue, "HIDDEN"); break;
  }
}

void SettingsPanel::reflect(TypeBuilder<SettingsPanel>& t) {
  t.field("panel", &SettingsPanel::panel)
      .field("musicValue", &SettingsPanel::musicValue)
      .field("effectsValue", &SettingsPanel::effectsValue)
      .field("fullScreenValue", &SettingsPanel::fullScreenValue)
      .field("buttonsValue", &SettingsPanel::buttonsValue)
      .op("Open", &SettingsPanel::Open)
      .op("Close", &SettingsPanel::Close)
      .op("MusicUp", &SettingsPanel::MusicUp)
      .op("MusicDown", &SettingsPanel::MusicDown)
      .op("EffectsUp", &SettingsPanel::EffectsUp)
      .op("EffectsDown", &SettingsPanel::EffectsDown)
      .op("ToggleFullScreen", &SettingsPanel::ToggleFullScreen)
      .op("ToggleButtons", &SettingsPanel::ToggleButtons);
}

}  // namespace r20
