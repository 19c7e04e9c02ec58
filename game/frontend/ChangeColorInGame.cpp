/*
 * Reads the shared colour number once, when the body is created, and paints through the menu's
 * paint_body, so both scenes use one colour table; number 0 leaves the body as it is.
 */
#include "game/frontend/ChangeColorInGame.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/frontend/ChangeCarColor.h"

namespace r20 {

void ChangeColorInGame::on_create() {
  CarBodyColor = Ref<Renderer>(object().get_component<Renderer>());
  world().log().write(std::to_string(ChangeCarColor::CheckColorSelection) + " : Color No");
  paint_body(CarBodyColor.get(), ChangeCarColor::CheckColorSelection);
}

void ChangeColorInGame::reflect(TypeBuilder<ChangeColorInGame>& t) { t.field("CarBodyColor", &ChangeColorInGame::CarBodyColor); }

}  // namespace r20
