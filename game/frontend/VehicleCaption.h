#pragma once
// The name and character of the vehicle on show in the vehicle browser: one caption object per
// vehicle, in vehicle-index order; the one for the chosen index is shown, the others hidden. It
// follows the class-wide vehicle index, so it is right after the arrows, a purchase, or a menu
// that loads again with the index kept from a level.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class VehicleCaption final : public Behaviour {
  R20_COMPONENT(VehicleCaption)
 public:
  std::vector<ObjectRef> captions;  // by vehicle index

  void update() override;
};

}  // namespace r20
