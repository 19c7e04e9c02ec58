#pragma once
// On the motorbike: touching an object tagged "Track" ends the run. The HUD goes, the failure
// panel comes up, and the scene keeps moving at a crawl (scale 0.02) behind it.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Bike_Collides final : public Behaviour {
  R20_COMPONENT(Bike_Collides)
 public:
  ObjectRef GamePanal;
  ObjectRef FailPanal;

  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
