/*
 * Opens whatever link the pressed control passes in and hides the object it names; nothing is
 * stored, so one component serves several controls with different links.
 */
#include "game/ads/CustomInter.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "game/shell/links.h"

namespace r20 {

void CustomInter::OpenURL(std::string str) { world().open_link(resolve_link(world(), str)); }

void CustomInter::CloseAd(ObjectRef obj) {
  set_active(obj, false);
}

void CustomInter::reflect(TypeBuilder<CustomInter>& t) {
  t.op("OpenURL", &CustomInter::OpenURL).op("CloseAd", &CustomInter::CloseAd);
}

}  // namespace r20
