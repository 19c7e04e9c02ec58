#pragma once
// The hand-back after a pick-up walk (passengers tagged "pickpassangers"): the figures go, the
// bus is released and the view returns to the main camera, while a 3 s fade covers the moment
// the picked-up passengers take their seats in the bus. The scene binds `picked` to the end of
// the passengers' walk; it must sit on an object that stays active, since the fade belongs to it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class startdrvafterpick final : public Behaviour {
  R20_COMPONENT(startdrvafterpick)
 public:
  std::vector<ObjectRef> passangers;
  ObjectRef Bus;
  ObjectRef dummycam;
  ObjectRef maincam;
  ObjectRef fade;
  std::vector<ObjectRef> models;  // the three seated passengers inside the bus

  void picked();
  Sequence Fade();
};

}  // namespace r20
