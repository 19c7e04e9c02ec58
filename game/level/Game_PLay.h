#pragma once
// A trigger that shows a completion panel whatever enters it.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Game_PLay final : public Behaviour {
  R20_COMPONENT(Game_PLay)
 public:
  ObjectRef Complete_Penal;

  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
