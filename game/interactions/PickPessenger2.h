#pragma once
// A pick-up stop whose door opens: as pickpassanger, for the passengers tagged
// "pickpassangers2", and the stop's door ("door3") starts its animation before they walk.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class PickPessenger2 final : public Behaviour {
  R20_COMPONENT(PickPessenger2)
 public:
  std::vector<ObjectRef> passangers;
  ObjectRef dummycam;
  ObjectRef maincam;
  ObjectRef door;

  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
