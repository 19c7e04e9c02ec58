/*
 * Maps a colour number to a colour and paints it on a renderer. A button stores its number in the
 * shared CheckColorSelection and repaints its own body; a body created later reads that number in
 * on_create.
 */
#include "game/frontend/ChangeCarColor.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/scene/assets.h"

namespace r20 {


bool body_colour(std::int32_t number, Color& out) {
  static const Color colours[] = {
      Color(1, 0, 0, 1),                          // 1 red
      Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1),  // 2 yellow
      Color(0, 1, 0, 1),                          // 3 green
      Color(1, 1, 1, 1),                          // 4 white
      Color(0, 0, 0, 1),                          // 5 black
      Color(0, 0, 1, 1),                          // 6 blue
      Color(1, 0, 1, 1),                          // 7 magenta
  };
  // Guards the table lookup: number 2 reads colours[1], yellow. On false, out is left untouched.
  if (number < 1 || number > 7) return false;
  out = colours[number - 1];
  return true;
}

void paint_body(Renderer* body, std::int32_t number) {
  Color c;
  // With no renderer, or with number 0, the material keeps its own colour.
  if (body && body_colour(number, c)) body->material()->color = c;
}

void ChangeCarColor::on_create() {
  BlueCarBody = Ref<Renderer>(object().get_component<Renderer>());
  paint_body(BlueCarBody.get(), CheckColorSelection);
}

// A model that has not been shown yet gets the colour when it first appears (on_create).
void ChangeCarColor::choose(std::int32_t number) {
  // Stored before painting and regardless of it: until on_create has run, BlueCarBody is empty and
  // paint_body does nothing.
  CheckColorSelection = number;
  paint_body(BlueCarBody.get(), number);
}

void ChangeCarColor::reflect(TypeBuilder<ChangeCarColor>& t) {
  t.static_field("CheckColorSelection", &ChangeCarColor::CheckColorSelection)
      .op("RedColorF", &ChangeCarColor::RedColorF)
      .op("YellowColorF", &ChangeCarColor::YellowColorF)
      .op("GreenColorF", &ChangeCarColor::GreenColorF)
      .op("WhiteColorF", &ChangeCarColor::WhiteColorF)
      .op("BlackColorF", &ChangeCarColor::BlackColorF)
      .op("BlueColorF", &ChangeCarColor::BlueColorF)
      .op("MgentaColorF", &ChangeCarColor::MgentaColorF);
}

}  // namespace r20
