#pragma once
// The start-up scene's own loader: a fallback that loads the main menu 6 s after the first
// frame. The ad facade's 4 s timer normally gets there first and this scene goes with it.
#include "engine/core/component.h"

namespace r20 {

class First_Loading final : public Behaviour {
  R20_COMPONENT(First_Loading)
 public:
  void on_start() override;
  Sequence Loading_Wait();

 private:
  int step_ = 0;
};

}  // namespace r20
