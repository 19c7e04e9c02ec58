#pragma once
// Motorbike levels with several bikes: the bike camera follows one of them and only that one
// answers the player; CurrentBikeActive moves both to another bike.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class BikeControl;

class BikeSwitch final : public Behaviour {
  R20_COMPONENT(BikeSwitch)
 public:
  std::vector<Ref<BikeControl>> Bikes;
  ObjectRef MyCamera;  // carries the BikeCamera
  std::int32_t current = 0;

  void on_start() override;
  void CurrentBikeActive(std::int32_t index);

 private:
  void hand_over(BikeControl& bike);
};

}  // namespace r20
