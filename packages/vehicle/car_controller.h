#pragma once
// The four-wheeled vehicle (the bus): a Vehicle with its front wheels steering and its rear
// wheels driving, and a gentle roll correction so hard turns and landings don't flip it.
#include "packages/vehicle/vehicle.h"

namespace r20 {

class CarController final : public Vehicle {
  R20_COMPONENT(CarController)
 public:
  CarController();
};

}  // namespace r20
