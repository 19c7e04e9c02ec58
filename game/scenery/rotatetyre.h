#pragma once
// A yielding traffic vehicle's wheel: 10 degrees about its own x axis every displayed frame, but
// only while the vehicle's avoidtrafic script says it drives.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class rotatetyre final : public Behaviour {
  R20_COMPONENT(rotatetyre)
 public:
  ObjectRef mycar;  // carries avoidtrafic

  void update() override;
};

}  // namespace r20
