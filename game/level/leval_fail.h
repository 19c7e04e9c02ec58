#pragma once
// A failure zone: the player's vehicle entering it fails the level at once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class leval_fail final : public Behaviour {
  R20_COMPONENT(leval_fail)
 public:
  std::vector<ObjectRef> bike;  // the selectable vehicles, by vehicle index
  ObjectRef player;             // the one in use, taken from `bike` at start
  ObjectRef fail_penal;

  void on_start() override;
  void on_trigger_enter(Collider& other) override;
};

}  // namespace r20
