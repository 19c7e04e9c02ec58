#pragma once
// Shows or hides the on-screen driving buttons as the player's settings say (by default, from the
// first touch of the screen on). Hidden, the keys still drive (the vehicle and the rewind read
// them directly); the buttons only leave the picture.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class ControlsView final : public Behaviour {
  R20_COMPONENT(ControlsView)
 public:
  std::vector<ObjectRef> buttons;

  void on_create() override;
  void update() override;

 private:
  void show(bool shown);
  bool shown_ = true;
};

}  // namespace r20
