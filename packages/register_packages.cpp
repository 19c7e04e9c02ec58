#include "packages/register_packages.h"

#include "engine/core/registry.h"
#include "packages/ads/ad_screen.h"
#include "packages/autopilot/driving_line.h"
#include "packages/motorbike/bike_camera.h"
#include "packages/motorbike/bike_control.h"
#include "packages/pathmover/path_mover.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/tracking_camera.h"
#include "packages/vehicle/vehicle_camera.h"

namespace r20 {

void register_package_types(Registry& r) {
  // Ad services: the simulated ad screen and its event pump.
  r.add<AdScreen>();

  // Vehicles and their cameras, the motorbike, the path mover and the autopilot's driving line.
  r.add<CarController>();
  r.add<VehicleCamera>();
  r.add<TrackingCamera>();
  r.add<BikeControl>();
  r.add<BikeCamera>();
  r.add<PathMover>();
  r.add<DrivingLine>();
}

}  // namespace r20
