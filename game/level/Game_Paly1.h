#pragma once
// At start, moves the player's vehicle and the pick-up point to the world origin unless the
// saved "Level" flag is set (nothing sets it, so they always move).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Game_Paly1 final : public Behaviour {
  R20_COMPONENT(Game_Paly1)
 public:
  ObjectRef Bus;
  ObjectRef Pick;
  ObjectRef Drop;
  std::int32_t flag = 0;

  void on_create() override;
};

}  // namespace r20
