#pragma once
// An arrow that keeps pointing its forward axis at a target, upright, every displayed frame.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class arrow final : public Behaviour {
  R20_COMPONENT(arrow)
 public:
  ObjectRef target;

  void update() override;
};

}  // namespace r20
