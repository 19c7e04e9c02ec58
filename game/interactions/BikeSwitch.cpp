#include "game/interactions/BikeSwitch.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "packages/motorbike/bike_camera.h"
#include "packages/motorbike/bike_control.h"

namespace r20 {

// The camera follows `bike` from its first view, and the bike answers the player.
void BikeSwitch::hand_over(BikeControl& bike) {
  if (BikeCamera* cam = MyCamera ? MyCamera->get_component<BikeCamera>() : nullptr) {
    cam->target = ObjectRef(&bike.object());
    cam->viewIndex = 0;
    cam->viewPoints = bike.settings.viewPoints;
    cam->rider = bike.settings.rider;
  }
  bike.activeControl = true;
}

void BikeSwitch::on_start() {
  // The other bikes keep their input flags as the scene set them.
  for (std::size_t i = 0; i < Bikes.size(); ++i)
    if (static_cast<std::int32_t>(i) == current && Bikes[i]) hand_over(*Bikes[i]);
}

void BikeSwitch::CurrentBikeActive(std::int32_t index) {
  for (std::size_t i = 0; i < Bikes.size(); ++i) {
    BikeControl* bike = Bikes[i].get();
    if (!bike) continue;
    if (static_cast<std::int32_t>(i) == index) hand_over(*bike);
    else bike->activeControl = false;
  }
}

void BikeSwitch::reflect(TypeBuilder<BikeSwitch>& t) {
  t.field("Bikes", &BikeSwitch::Bikes)
      .field("MyCamera", &BikeSwitch::MyCamera)
      .field("current", &BikeSwitch::current)
      .op("CurrentBikeActive", &BikeSwitch::CurrentBikeActive);
}

}  // namespace r20
