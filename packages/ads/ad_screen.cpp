/*
 * Runs one simulated ad at a time beside a queue of delayed events, both timed by the world's
 * real-time clock. open() stores a callback, and either update() or Close() ends the ad through
 * finish(), which runs it. update() checks the ad's end before it delivers events, so what that
 * callback posts without delay still goes out in the same update.
 */
#include "packages/ads/ad_screen.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace r20 {

namespace {
// Waits that end "after s seconds" of summed 1/60 s frames must not miss by a rounding error.
constexpr double kSlack = 1e-6;

// Remembers the launch's ad screen, so every service finds the same one.
struct AdScreenHost {
  explicit AdScreenHost(World&) {}
  Ref<AdScreen> screen;
};

SceneObject* ui_object(World& w, const char* name, SceneObject* parent, Vec2 anchor, Vec2 size,
                       bool active = true) {
  SceneObject* o = w.create_object(name, parent, active);
  auto* r = o->add_component<UiRect>();
  r->anchor = anchor;
  r->size = size;
  return o;
}
}  // namespace

AdScreen& AdScreen::of(World& world) {
  AdScreenHost& host = world.service<AdScreenHost>();
  if (host.screen) return *host.screen;

  SceneObject* root = world.create_object("AdScreen");
  auto* screen = root->add_component<AdScreen>();
  root->mark_survive();

  // Created inactive, so nothing shows until open() activates it; finish() hides it again.
  SceneObject* ad = world.create_object("Advertisement", root, false);
  ad->add_component<Canvas>()->order = 1000;  // above every game canvas
  ad->add_component<UiRect>()->stretch = true;
  ad->add_component<Image>()->color = Color(0.04f, 0.05f, 0.08f, 0.96f);

  SceneObject* title = ui_object(world, "AdvertisementTitle", ad, Vec2(0.5f, 0.42f), Vec2(900, 120));
  auto* t = title->add_component<Text>();
  t->text = "Advertisement";
  t->fontSize = 72.0f;
  t->bold = true;

  SceneObject* note = ui_object(world, "AdvertisementNote", ad, Vec2(0.5f, 0.56f), Vec2(900, 60));
  note->add_component<Text>()->color = Color(0.7f, 0.7f, 0.75f, 1.0f);

  SceneObject* close = ui_object(world, "CloseAdvertisement", ad, Vec2(1.0f, 0.0f), Vec2(72, 72));
  auto* cr = close->get_component<UiRect>();
  // Pivot and anchor name the same corner, so the button sits in that corner of the overlay, moved
  // 24 units inward on both axes.
  cr->pivot = Vec2(1.0f, 0.0f);
  cr->offset = Vec2(-24.0f, 24.0f);
  close->add_component<Image>()->color = Color(0.85f, 0.85f, 0.9f, 1.0f);
  auto* button = close->add_component<Button>();
  // The click finds its target by the op name "Close" given in reflect(). If this type is not
  // registered, the button is still built but has no binding.
  if (const TypeInfo* ti = world.registry().find(kTypeName)) {
    ClickBinding b;
    b.target_object = root->ref();
    b.target = screen;
    b.op = ti->op("Close");
    button->onClick.push_back(b);
  }
  SceneObject* x = ui_object(world, "CloseAdvertisementLabel", close, Vec2(0.5f, 0.5f), Vec2(72, 72));
  auto* xt = x->add_component<Text>();
  xt->text = "X";
  xt->color = Color(0.1f, 0.1f, 0.1f, 1.0f);
  xt->bold = true;

  screen->overlay = ad->ref();
  screen->subtitle_ = note->ref();
  world.adopt(root);
  host.screen = Ref<AdScreen>(screen);
  return *screen;
}

bool AdScreen::open(float seconds, bool test_mode, std::function<void(bool)> done) {
  if (showing_) return false;
  showing_ = true;
  ++shows;
  // A negative duration counts as 0, which ends the ad at the next update.
  ends_at_ = world().real_time() + std::max(0.0f, seconds);
  done_ = std::move(done);
  if (subtitle_)
    if (auto* t = subtitle_->get_component<Text>()) t->text = test_mode ? "Test ad" : "";
  if (overlay) overlay->set_active(true);
  world().log().write("Advertisement shown");
  return true;
}

void AdScreen::Close() {
  if (showing_) finish(false);
}

void AdScreen::finish(bool finished) {
  showing_ = false;
  if (overlay) overlay->set_active(false);
  world().log().write(finished ? "Advertisement finished" : "Advertisement closed");
  // The state is cleared and the callback moved out before it runs, so it may call open() again
  // without its new callback being wiped here.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(finished);
}

void AdScreen::post(float delay, std::function<void()> event) {
  pending_.push_back(Pending{world().real_time() + std::max(0.0f, delay), next_order_++, std::move(event)});
}

void AdScreen::update() {
  // With an end at 5.0, a clock that has summed to 4.9999999 counts as there instead of costing
  // one more frame.
  if (showing_ && world().real_time() + kSlack >= ends_at_) finish(true);
  deliver();
}

void AdScreen::deliver() {
  const double now = world().real_time() + kSlack;
  // Due events leave pending_ before the first one runs, because an event may call post() and grow
  // that vector. Whatever is posted during delivery waits for a later update.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Earliest due time first, then posting order, since std::sort does not keep equal elements in
  // place. An event posted at 10.0 with delay 1 is due at 11.0 and runs after one posted at 10.5
  // with delay 0.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Pending& p : due) p.event();
}

void AdScreen::reflect(TypeBuilder<AdScreen>& t) {
  t.field("showing", &AdScreen::showing_)
      .field("shows", &AdScreen::shows)
      .field("readyQueries", &AdScreen::readyQueries)
      .field("overlay", &AdScreen::overlay)
      .op("Close", &AdScreen::Close);
}

}  // namespace r20
