/*
 * Reads the driving flag from another object before each turn.
 */
#include "game/scenery/rotatetyre.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "game/interactions/avoidtrafic.h"

namespace r20 {

void rotatetyre::update() {
  const SceneObject* car = mycar.get();
  // An empty mycar and a car without avoidtrafic both give null, and the wheel then stands still.
  const avoidtrafic* traffic = car ? car->get_component<avoidtrafic>() : nullptr;
  if (traffic && traffic->walk) object().rotate(Vec3(10.0f, 0.0f, 0.0f));
}

void rotatetyre::reflect(TypeBuilder<rotatetyre>& t) { t.field("mycar", &rotatetyre::mycar); }

}  // namespace r20
