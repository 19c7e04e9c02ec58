/*
 * Adds the three ad components to the registry, which ties their reflect descriptions to it.
 */
#include "engine/core/registry.h"
#include "game/ads/AdsScript.h"
#include "game/ads/ChangeAds.h"
#include "game/ads/CustomInter.h"
#include "game/register_game.h"

namespace r20 {

void register_ads_types(Registry& r) {
  r.add<AdsScript>();
  r.add<ChangeAds>();
  r.add<CustomInter>();
}

}  // namespace r20
