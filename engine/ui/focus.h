#pragma once
// A visible focus on one control of the open panel, moved by a gamepad's D-pad or stick and by
// Tab and the arrow keys, so the menus work without a pointer. Only a control the player could
// press (see reachable.h) takes focus; hold-to-act and key-doubled driving controls never do,
// since the pad and keyboard reach those directly.
#include <vector>

#include "engine/core/object_ref.h"
#include "engine/ui/widgets.h"

namespace r20 {

class World;

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

class Focus {
 public:
  // The focused control, or nullptr; a focus the player could no longer press is dropped.
  Button* current();
  // Moves the focus; with none yet, the first control of the open panel takes it. False if
  // there is no control to focus.
  bool move(World& world, FocusMove how);
  // Presses and clicks the focused control (a first press with no focus only shows it).
  bool press(World& world);
  // Presses the open panel's back or close control, if it has one.
  bool back(World& world);
  void clear();

  // Controls that can take focus, in scene order.
  static std::vector<Button*> candidates(const World& world);

 private:
  void set(Button* b);
  Ref<Button> focused_;
};

}  // namespace r20
