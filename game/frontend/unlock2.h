#pragma once
// Placed in the menu scene; it has no fields and does nothing.
#include "engine/core/component.h"

namespace r20 {

class unlock2 final : public Behaviour {
  R20_COMPONENT(unlock2)
};

}  // namespace r20
