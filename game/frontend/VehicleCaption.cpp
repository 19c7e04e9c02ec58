/*
 * Compares each caption's position with Main_Menu::Car_Count every frame.
 */
#include "game/frontend/VehicleCaption.h"

#include "engine/core/registry.h"
#include "game/frontend/Main_Menu.h"

namespace r20 {

void VehicleCaption::update() {
  // An index outside the list matches no entry, so every caption is hidden.
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (SceneObject* c = captions[i].get()) {
      const bool shown = static_cast<std::int32_t>(i) == Main_Menu::Car_Count;
      if (c->active_self() != shown) c->set_active(shown);
    }
}

void VehicleCaption::reflect(TypeBuilder<VehicleCaption>& t) { t.field("captions", &VehicleCaption::captions); }

}  // namespace r20
