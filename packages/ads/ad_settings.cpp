#include "packages/ads/ad_settings.h"

#include "engine/core/world.h"

namespace r20 {

namespace {
template <class T>
void read(World& w, const nlohmann::json& ads, const char* key, T& out) {
  auto it = ads.find(key);
  if (it == ads.end()) return;
  try {
    out = it->get<T>();
  } catch (const std::exception&) {
    w.log().warn(std::string("settings: ads.") + key + " has the wrong kind; default kept");
  }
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
  read(world, a, "test_mode", s.test_mode);
  read(world, a, "reward_amount", s.reward_amount);
  read(world, a, "reward_type", s.reward_type);
  return s;
}

}  // namespace r20
