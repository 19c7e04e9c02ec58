#pragma once
// A marker on controls; it does nothing.
#include "engine/core/component.h"

namespace r20 {

class SoundClick final : public Behaviour {
  R20_COMPONENT(SoundClick)
};

}  // namespace r20
