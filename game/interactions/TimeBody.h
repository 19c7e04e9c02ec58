#pragma once
// The rewind recorder: while not rewinding it records its object's pose at every physics step,
// keeping the last `recordTime` seconds; while the rewind control (or Return) is held it plays
// the poses back newest first, one per physics step, with the body frozen, and shows the rewind
// effect. When the history runs out or the control is let go, physics takes the body over again
// where it stands.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/physics/rigid_body.h"
#include "game/interactions/PointInTime.h"

namespace r20 {

class TimeBody final : public Behaviour {
  R20_COMPONENT(TimeBody)
 public:
  bool isRewinding = false;
  float recordTime = 5.0f;
  ObjectRef RewindEffectVisual;
  std::vector<PointInTime> pointsInTime;  // newest first
  Ref<RigidBody> rb;

  void on_create() override;
  void update() override;
  void fixed_update() override;

  void PressRewind();
  void ReleaseRewind();
  void StartRewind();
  void StopRewind();
  void Record();
  void Rewind();

 private:
  void set_body_kinematic(bool kinematic);
};

}  // namespace r20
