#pragma once
// A pick-up stop: the bus that drives in is frozen, the view cuts to the stop's camera and the
// waiting passengers (tag "pickpassangers") walk to the bus. The stop fires once. The hand-back
// (startdrvafterpick) is raised by the end of the passengers' walk.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class pickpassanger final : public Behaviour {
  R20_COMPONENT(pickpassanger)
 public:
  std::vector<ObjectRef> passangers;
  ObjectRef dummycam;
  ObjectRef maincam;

  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
