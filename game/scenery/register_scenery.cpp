/*
 * Adds the scenery scripts' component types to the registry it is given.
 */
#include "engine/core/registry.h"
#include "game/register_game.h"
#include "game/scenery/ReverseNormals.h"
#include "game/scenery/ThoraRotation.h"
#include "game/scenery/TyreRotation.h"
#include "game/scenery/arrow.h"
#include "game/scenery/car_rotate.h"
#include "game/scenery/fatheranim.h"
#include "game/scenery/rotate.h"
#include "game/scenery/rotatetyre.h"
#include "game/scenery/tyrerotate.h"

namespace r20 {

// Several names differ only in case or word order: tyrerotate, rotatetyre and TyreRotation are
// separate types, each with its own condition for turning.
void register_scenery_types(Registry& r) {
  r.add<rotate>();
  r.add<car_rotate>();
  r.add<tyrerotate>();
  r.add<rotatetyre>();
  r.add<TyreRotation>();
  r.add<ThoraRotation>();
  r.add<arrow>();
  r.add<fatheranim>();
  r.add<ReverseNormals>();
}

}  // namespace r20
