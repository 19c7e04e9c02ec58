/*
 * Builds the program's registry on the first call and hands every later caller that same read-only
 * object.
 */
#include "app/registry.h"

#include "engine/register_engine.h"
#include "game/register_game.h"
#include "packages/register_packages.h"

namespace r20 {

const Registry& game_registry() {
  static const Registry reg = [] {
    Registry r;
    register_engine_types(r);
    register_package_types(r);
    register_game_types(r);
    return r;
  }();
  return reg;
}

}  // namespace r20
