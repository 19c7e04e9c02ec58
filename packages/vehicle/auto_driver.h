#pragma once
// A driver that may take the player's vehicle over from the player's controls: the autopilot.
// The vehicle knows only this seat in the world; whoever drives sits down in it, so the vehicle
// package needs nothing of the driver's.
#include "packages/vehicle/drive_input.h"

namespace r20 {

class Vehicle;
class World;

class AutoDriver {
 public:
  virtual ~AutoDriver() = default;
  virtual bool on() const = 0;
  // Input for this physics step of `vehicle` (dt seconds of game time).
  virtual DriveInput drive(const Vehicle& vehicle, float dt) = 0;
};

// The world's driver seat (World::service), empty until a driver takes it.
struct DriverSeat {
  explicit DriverSeat(World&) {}
  AutoDriver* driver = nullptr;
};

}  // namespace r20
