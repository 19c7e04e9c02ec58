#pragma once
// The settings panel, reached from the main menu and the pause panel: music and effects volume
// in steps of 10 %, full screen, and whether the on-screen driving buttons show, with the keys
// listed. Every change goes to the player's settings at once (saved and applied).
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Text;

class SettingsPanel final : public Behaviour {
  R20_COMPONENT(SettingsPanel)
 public:
  ObjectRef panel;
  Ref<Text> musicValue;
  Ref<Text> effectsValue;
  Ref<Text> fullScreenValue;
  Ref<Text> buttonsValue;

  void on_create() override;
  void Open();
  void Close();
  void MusicUp();
  void MusicDown();
  void EffectsUp();
  void EffectsDown();
  void ToggleFullScreen();
  void ToggleButtons();

 private:
  void show_values();
};

}  // namespace r20
