#pragma once
// A ramp: whatever enters it first (not only the player) swaps the ride for a 2 s jump cut
// scene, after which the motorbike is put down at the landing point and driven on. Fires once.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/render/components.h"

namespace r20 {

class SpeedUpBike final : public Behaviour {
  R20_COMPONENT(SpeedUpBike)
 public:
  Ref<Animator> RampAnimator;  // the cut scene, disabled in the scene
  ObjectRef bike;              // carries the rigid body
  ObjectRef BikeNextPos;       // the landing point
  Ref<Camera> BikeCam;
  Ref<Camera> AnimCam;
  ObjectRef BikeAnim;          // the bike model of the cut scene

  void on_trigger_enter(Collider& other) override;
  void BackToGame();
};

}  // namespace r20
