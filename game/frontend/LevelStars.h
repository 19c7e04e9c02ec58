#pragma once
// A star on each completed level of the level list. Levels open one after another, so every
// level up to the highest one completed (the saved "UnlockStatus", or the "Unlock" of a run that
// just ended) has been completed; no other key is needed.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class LevelStars final : public Behaviour {
  R20_COMPONENT(LevelStars)
 public:
  std::vector<ObjectRef> stars;  // by level, from level 1

  void update() override;
};

}  // namespace r20
