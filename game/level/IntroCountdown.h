#pragma once
// The intro's count: the labels 3, 2, 1 and GO, one at a time. It starts with the gameplay scene,
// as the HUD's 5 s intro does: after `delay` seconds of game time the first label shows, each next
// one `step` seconds later, so GO lands on the intro's end; GO stays `hold` seconds into the drive.
// Game time, so a pause holds the count where it is.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class IntroCountdown final : public Behaviour {
  R20_COMPONENT(IntroCountdown)
 public:
  std::vector<ObjectRef> labels;  // in the order shown
  float delay = 2.0f;
  float step = 1.0f;
  float hold = 1.0f;

  void on_create() override;
  Sequence Count();

 private:
  void show(std::size_t index);  // index past the end: none
};

}  // namespace r20
