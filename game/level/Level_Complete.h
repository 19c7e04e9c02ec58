#pragma once
// The arrival point of a bus route: parks the bus, cuts to the passenger camera and shows its
// completion panel 15 s later. It pays nothing and unlocks nothing.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Level_Complete final : public Behaviour {
  R20_COMPONENT(Level_Complete)
 public:
  ObjectRef player;
  ObjectRef pessenger1;
  ObjectRef drvCam;
  ObjectRef PessengerCam;
  ObjectRef Level_Completa;
  ObjectRef Bus;  // the object tagged "Player", looked up every frame
  ObjectRef Pick_Position;
  ObjectRef Door1;
  ObjectRef door2;

  void update() override;
  void on_trigger_enter(Collider& other) override;
  Sequence Wait();
};

}  // namespace r20
