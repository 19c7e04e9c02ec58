#pragma once
// What a driver asks of a vehicle for one physics step. The player's keys and on-screen controls
// and the autopilot all speak it; the vehicle turns it into engine, brake and steering.
namespace r20 {

struct DriveInput {
  float throttle = 0.0f;  // -1 full reverse .. 1 full ahead
  float steer = 0.0f;     // -1 full left .. 1 full right
  float brake = 0.0f;     // 0 .. 1
  bool handbrake = false; // locks the rear wheels

  // Brakes fully and asks nothing else: what a held vehicle gets.
  static DriveInput hold() {
    DriveInput d;
    d.brake = 1.0f;
    return d;
  }
};

}  // namespace r20
