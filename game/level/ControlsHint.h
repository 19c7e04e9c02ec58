#pragma once
// A line of the level's tips that names the on-screen buttons beside the keys ("Up, W or GO"):
// while the buttons are off the picture (a keyboard or a pad, and no touch yet) it says its words
// for the keys alone, so that it never names a control the player cannot see.
#include <string>

#include "engine/core/component.h"

namespace r20 {

class ControlsHint final : public Behaviour {
  R20_COMPONENT(ControlsHint)
 public:
  std::string withButtons, keysOnly;

  void on_create() override;
  void update() override;

 private:
  void show(bool buttons);
  int shown_ = -1;  // which words the Text holds: -1 not yet set, 0 the keys', 1 with the buttons
};

}  // namespace r20
