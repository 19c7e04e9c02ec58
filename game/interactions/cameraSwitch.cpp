/*
 * Uses Main_Menu::Car_Count as an index into cars, activates that entry and hands it to the camera
 * as its target.
 */
#include "game/interactions/cameraSwitch.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "game/frontend/Main_Menu.h"
#include "packages/vehicle/vehicle_camera.h"

namespace r20 {

void cameraSwitch::on_start() {
  const std::int32_t index = Main_Menu::Car_Count;
  // An index outside the list selects nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= cars.size()) return;
  SceneObject* car = cars[static_cast<std::size_t>(index)].get();
  // An empty entry activates nothing and leaves the camera's target as it was.
  if (!car) return;
  car->set_active(true);
  if (VehicleCamera* c = cam.get()) c->set_target(car);
}

void cameraSwitch::reflect(TypeBuilder<cameraSwitch>& t) {
  t.field("cam", &cameraSwitch::cam).field("cars", &cameraSwitch::cars);
}

}  // namespace r20
