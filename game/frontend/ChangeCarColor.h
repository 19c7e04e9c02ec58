#pragma once
// On a menu vehicle body: the seven colour buttons paint it, and the colour number is kept for
// the run (CheckColorSelection) so the body in a level and the menu model come out the same.
// Painting goes through the renderer's own material copy: bodies sharing a material stay apart.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "game/shell/shared_state.h"

namespace r20 {

class Renderer;

// Colour number 1..7 -> body colour; false for 0 (none chosen) and anything else.
bool body_colour(std::int32_t number, Color& out);
void paint_body(Renderer* body, std::int32_t number);

class ChangeCarColor final : public Behaviour {
  R20_COMPONENT(ChangeCarColor)
 public:
  Ref<Renderer> BlueCarBody;
  static inline std::int32_t& CheckColorSelection = shared::CheckColorSelection;

  void on_create() override;
  void RedColorF() { choose(1); }
  void YellowColorF() { choose(2); }
  void GreenColorF() { choose(3); }
  void WhiteColorF() { choose(4); }
  void BlackColorF() { choose(5); }
  void BlueColorF() { choose(6); }
  void MgentaColorF() { choose(7); }

 private:
  void choose(std::int32_t number);
};

}  // namespace r20
