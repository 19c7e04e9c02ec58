#pragma once
// The shop strip of the vehicle panel: its own arrows and buy buttons for vehicles 2 and 3,
// with ownership kept under "Buyed2"/"Buyed3" (apart from the browser's "Bike2"/"Bike3").
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace r20 {

class BUY_Vehicals final : public Behaviour {
  R20_COMPONENT(BUY_Vehicals)
 public:
  ObjectRef Buy2;
  ObjectRef Buy3;
  ObjectRef previous;
  ObjectRef Coins_Low;
  std::int32_t Next = 0;
  std::int32_t back = 0;

  void update() override;
  void Click_Next();
  void Click_Back();
  void BuyV2();
  void BuyV3();
};

}  // namespace r20
