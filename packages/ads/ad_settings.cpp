/*
 * Fills a struct that starts out with its defaults, one key at a time, so a read that fails leaves
 * its field untouched. The template read() does the lookup and conversion and tells whether it
 * succeeded; the overload for optional strings builds on it.
 */
#include "packages/ads/ad_settings.h"

#include "engine/core/world.h"

namespace r20 {

namespace {
// True when the key is there with the right kind.
template <class T>
bool read(World& w, const nlohmann::json& ads, const char* key, T& out) {
  auto it = ads.find(key);
  if (it == ads.end()) return false;
  try {
    // A failed conversion throws before the assignment, so `out` keeps its old value.
    out = it->get<T>();
    return true;
  } catch (const std::exception&) {
    w.log().warn(std::string("settings: ads.") + key + " has the wrong kind; default kept");
    return false;
  }
}

void read(World& w, const nlohmann::json& ads, const char* key, std::optional<std::string>& out) {
  // Reading into a local string first leaves the optional empty unless a value was really there.
  std::string text;
  if (read(w, ads, key, text)) out = std::move(text);
}
}  // namespace

AdSettings AdSettings::from(World& world) {
  AdSettings s;
  const auto& all = world.settings();
  auto it = all.find("ads");
  if (it == all.end() || !it->is_object()) return s;
  const nlohmann::json& a = *it;
  read(world, a, "ready_after_s", s.ready_after_s);
  read(world, a, "refill_after_s", s.refill_after_s);
  read(world, a, "show_seconds", s.show_seconds);
  read(world, a, "load_seconds", s.load_seconds);
  read(world, a, "fail_loads", s.fail_loads);
  read(world, a, "fail_shows", s.fail_shows);
  // Presence is kept apart from the value: "test_mode": false gives test_mode_given true and
  // test_mode false.
  s.test_mode_given = read(world, a, "test_mode", s.test_mode);
  read(world, a, "game_id", s.game_id);
  read(world, a, "banner_id", s.banner_id);
  read(world, a, "interstitial_id", s.interstitial_id);
  read(world, a, "rewarded_id", s.rewarded_id);
  read(world, a, "reward_amount", s.reward_amount);
  read(world, a, "reward_type", s.reward_type);
  return s;
}

}  // namespace r20
