#pragma once
// The hand-back after a walk of the passengers tagged "pickpassangers2": the figures go, the bus
// is released and the view returns to the main camera. No fade. The scene binds `picked` to the
// end of the passengers' walk.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class StartPick2 final : public Behaviour {
  R20_COMPONENT(StartPick2)
 public:
  std::vector<ObjectRef> passangers;
  ObjectRef Bus;
  ObjectRef dummycam;
  ObjectRef maincam;

  void picked();
};

}  // namespace r20
