#pragma once
// The button enabler: makes level buttons 0..lvlCount clickable, lvlCount read from "count".
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/widgets.h"

namespace r20 {

class LevelHandler final : public Behaviour {
  R20_COMPONENT(LevelHandler)
 public:
  std::vector<Ref<Button>> lvl;  // entry i: the button of level i + 1
  std::int32_t lvlCount = 0;

  void on_create() override;
};

}  // namespace r20
