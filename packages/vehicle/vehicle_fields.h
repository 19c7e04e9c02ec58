/*
 * Defines the field registration that vehicle.h only declares, pairing each name with a pointer to
 * a Vehicle member. It is a template body, so a file that instantiates it for its own class needs
 * this header, not just vehicle.h.
 */
#pragma once
// The scene fields every Vehicle shares; included by the files that register a vehicle class.
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"
#include "packages/vehicle/vehicle.h"

namespace r20 {

// T is the class being registered, while the members named belong to Vehicle, so derived classes
// share one list. Being protected, it is called from within a derived class.
template <class T>
void Vehicle::reflect_base(TypeBuilder<T>& t) {
  // Values go in unconverted: speeds stay in km/h and steering locks in degrees until use. The
  // wheel lists, drive flags, wheel radius, suspension, grip and rollInfluence are read when the
  // rig is built, so later changes don't reach an existing rig.
  t.field("controls", &Vehicle::controls)
      .field("accelerate", &Vehicle::accelerate)
      .field("reverse", &Vehicle::reverse)
      .field("left", &Vehicle::left)
      .field("right", &Vehicle::right)
      .field("frontWheels", &Vehicle::frontWheels)
      .field("rearWheels", &Vehicle::rearWheels)
      .field("engineSound", &Vehicle::engineSound)
      .field("motorForce", &Vehicle::motorForce)
      .field("brakeForce", &Vehicle::brakeForce)
      .field("topSpeed", &Vehicle::topSpeed)
      .field("reverseSpeed", &Vehicle::reverseSpeed)
      .field("maxSteer", &Vehicle::maxSteer)
      .field("minSteer", &Vehicle::minSteer)
      .field("cornering", &Vehicle::cornering)
      .field("steerSpeed", &Vehicle::steerSpeed)
      .field("frontDrive", &Vehicle::frontDrive)
      .field("rearDrive", &Vehicle::rearDrive)
      .field("wheelRadius", &Vehicle::wheelRadius)
      .field("suspensionRest", &Vehicle::suspensionRest)
      .field("suspensionStiffness", &Vehicle::suspensionStiffness)
      .field("suspensionCompression", &Vehicle::suspensionCompression)
      .field("suspensionRelaxation", &Vehicle::suspensionRelaxation)
      .field("grip", &Vehicle::grip)
      .field("rollInfluence", &Vehicle::rollInfluence)
      .field("downforce", &Vehicle::downforce)
      .field("uprightStiffness", &Vehicle::uprightStiffness)
      .field("uprightDamping", &Vehicle::uprightDamping)
      .field("yawAssist", &Vehicle::yawAssist)
      .field("airPitch", &Vehicle::airPitch)
      .field("airPitchDamping", &Vehicle::airPitchDamping);
}

}  // namespace r20
