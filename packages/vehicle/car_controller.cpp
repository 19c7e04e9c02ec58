/*
 * Makes a car of the shared Vehicle by setting its own upright stiffness and damping.
 */
#include "packages/vehicle/car_controller.h"

#include "packages/vehicle/vehicle_fields.h"

namespace r20 {

CarController::CarController() {
  uprightStiffness = 20000.0f;
  uprightDamping = 4000.0f;
}

void CarController::reflect(TypeBuilder<CarController>& t) { reflect_base(t); }

}  // namespace r20
