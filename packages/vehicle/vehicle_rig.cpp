#include "packages/vehicle/vehicle_rig.h"

#include <algorithm>

namespace r20 {

VehicleRig::VehicleRig(btDynamicsWorld& world, btRigidBody& chassis, std::vector<RigWheel> wheels,
                       const std::vector<btVector3>& hardpoints, const RigTune& tune)
    : chassis_(chassis), raycaster_(world, &chassis), wheels_(std::move(wheels)), rest_(tune.rest) {
  tuning_.m_suspensionStiffness = tune.stiffness;
  tuning_.m_suspensionCompression = tune.compression;
  tuning_.m_suspensionDamping = tune.relaxation;
  tuning_.m_frictionSlip = tune.grip;
  tuning_.m_maxSuspensionTravelCm = tune.rest * 90.0f;  // never quite bottoms out
  tuning_.m_maxSuspensionForce = tune.max_suspension_force;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, &chassis_, &raycaster_);
  vehicle_->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward, as our objects
  // Axle -x: Bullet's wheel frame then matches the chassis frame at rest, and forward rolling
  // turns the wheel about +x (top moving forward).
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  float front_z = -1e9f, rear_z = 1e9f;
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    btWheelInfo& w = vehicle_->addWheel(hardpoints[i], down, axle, tune.rest, tune.radius, tuning_,
                                        wheels_[i].front);
    w.m_rollInfluence = tune.roll_influence;
    front_z = std::max(front_z, hardpoints[i].z());
    rear_z = std::min(rear_z, hardpoints[i].z());
  }
  wheelbase_ = wheels_.empty() ? 0.0f : front_z - rear_z;
  vehicle_->resetSuspension();
}

int VehicleRig::on_ground() const {
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i)
    if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
  return n;
}

}  // namespace r20
