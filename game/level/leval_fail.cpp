/*
 * Picks the vehicle in use at start; when the player enters the trigger, freezes that vehicle,
 * raises the fail panel, asks for ads, then mutes and slows the world.
 */
#include "game/level/leval_fail.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/wired_body.h"
#include "game/ads/AdsScript.h"
#include "game/frontend/Main_Menu.h"

namespace r20 {

void leval_fail::on_start() {
  const std::int32_t v = Main_Menu::Car_Count;
  // An index outside the list, such as 3 with three vehicles, leaves player empty instead of
  // reading past the end.
  player = v >= 0 && static_cast<std::size_t>(v) < bike.size() ? bike[static_cast<std::size_t>(v)] : ObjectRef();
}

void leval_fail::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  set_body_kinematic(player, true);
  set_active(fail_penal, true);
  // Without an ad facade the failure still runs to its end.
  if (AdsScript* ads = ad_facade()) {
    ads->ShowAdOnLevelFail();
    ads->ShowBanner("BottomRight");
  }
  world().set_master_volume(0.0f);
  // Not 0: the scene goes on at a crawl behind the panel.
  world().set_time_scale(0.00001f);
}

void leval_fail::reflect(TypeBuilder<leval_fail>& t) {
  t.field("bike", &leval_fail::bike).field("player", &leval_fail::player).field("fail_penal", &leval_fail::fail_penal);
}

}  // namespace r20
