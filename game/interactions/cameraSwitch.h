#pragma once
// At the start of a level: activates the vehicle chosen in the menu and makes the chase camera
// follow it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class VehicleCamera;

class cameraSwitch final : public Behaviour {
  R20_COMPONENT(cameraSwitch)
 public:
  Ref<VehicleCamera> cam;
  std::vector<ObjectRef> cars;  // by vehicle index, the same list as the level manager's

  void on_start() override;
};

}  // namespace r20
