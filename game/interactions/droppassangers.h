#pragma once
// A drop-off stop: the bus is frozen and the view cuts to the stop's camera; 3 s later the
// seated passengers vanish from the bus and their walking figures (tag "droppassanger", bodies
// tagged "dropmesh") step out. The stop gives neither view nor bus back: a hand-back or the end
// of the level does.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/physics/collider.h"

namespace r20 {

class droppassangers final : public Behaviour {
  R20_COMPONENT(droppassangers)
 public:
  std::vector<ObjectRef> passangers;
  std::vector<ObjectRef> skinnedmesh;
  ObjectRef dummycam;
  ObjectRef maincam;
  std::vector<ObjectRef> models;  // the three seated passengers inside the bus
  Ref<Collider> OtherCollider;

  void on_trigger_enter(Collider& other) override;
  Sequence Drop();
};

}  // namespace r20
