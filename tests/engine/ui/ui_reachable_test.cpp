// Whether the player could press a control: live, interactable, on a canvas, and not covered
// whole by a picture drawn above it; and keys that work a control only while that holds.
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "engine/ui/reachable.h"
#include "engine/ui/widgets.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

LaunchSetup no_physics() {
  LaunchSetup s;
  s.physics = false;
  return s;
}

// Two canvases: the HUD (order 0) with one keyed button, and a panel layer (order 10).
struct UiRig {
  UiRig() : l(no_physics()) {
    hud = canvas("HUD", 0);
    button_obj = w().create_object("Pause", hud);
    auto* r = button_obj->add_component<UiRect>();
    r->anchor = Vec2(1, 0);
    r->pivot = Vec2(1, 0);
    r->size = Vec2(84, 84);
    button_obj->add_component<Image>();
    button = button_obj->add_component<Button>();
    button->key = "Escape";
    panels = canvas("Panels", 10);
  }
  World& w() { return l.world(); }
  SceneObject* canvas(const char* name, int order) {
    SceneObject* c = w().create_object(name);
    c->add_component<Canvas>()->order = order;
    c->add_component<UiRect>()->stretch = true;
    return c;
  }
  // A picture under `parent`: full screen, or `size` at the top-right corner.
  SceneObject* picture(SceneObject* parent, float alpha, Vec2 size = Vec2(0), bool active = true) {
    SceneObject* p = w().create_object("Picture", parent, active);
    auto* r = p->add_component<UiRect>();
    if (size.x == 0) r->stretch = true;
    else {
      r->anchor = Vec2(1, 0);
      r->pivot = Vec2(1, 0);
      r->size = size;
    }
    p->add_component<Image>()->color = Color(0, 0, 0, alpha);
    return p;
  }
  void wake() {
    w().adopt(hud);
    w().adopt(panels);
  }
  Launch l;
  SceneObject *hud, *panels, *button_obj;
  Button* button;
};

TEST(UiReachable, APictureDrawnAboveCoversOnlyWhenItIsSeenAndHidesTheWholeControl) {
  enum Where { Panels, HudAfter, HudBefore, OwnChild };
  struct Case {
    const char* what;
    Where where;
    float alpha;
    Vec2 size;
    bool active;
    bool reachable;
  } cases[] = {
      {"nothing over it", Panels, 0.8f, Vec2(0), false, true},
      {"a full-screen panel on a higher canvas", Panels, 0.8f, Vec2(0), true, false},
      {"a full-screen overlay later on its own canvas", HudAfter, 0.8f, Vec2(0), true, false},
      {"a full-screen picture drawn before it", HudBefore, 0.8f, Vec2(0), true, true},
      {"an invisible panel", Panels, 0.0f, Vec2(0), true, true},
      {"a cover hiding half of it", Panels, 0.8f, Vec2(42, 84), true, true},
      {"a lock cover over all of it", Panels, 0.78f, Vec2(90, 90), true, false},
      {"its own icon", OwnChild, 1.0f, Vec2(0), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiRig r;
    SceneObject* parent = c.where == Panels ? r.panels : c.where == OwnChild ? r.button_obj : r.hud;
    SceneObject* p = r.picture(parent, c.alpha, c.size, c.active);
    if (c.where == HudBefore) {
      // Re-parent so the picture comes first among the HUD's children.
      p->set_parent(nullptr);
      r.button_obj->set_parent(nullptr);
      p->set_parent(r.hud);
      r.button_obj->set_parent(r.hud);
    }
    r.wake();
    EXPECT_EQ(reachable(*r.button), c.reachable);
  }
}

TEST(UiReachable, AnInactiveUnclickableOrUndrawnControlIsNotReachable) {
  {
    UiRig r;
    r.wake();
    EXPECT_TRUE(reachable(*r.button));
    r.button->interactable = false;
    EXPECT_FALSE(reachable(*r.button));
    r.button->interactable = true;
    r.hud->set_active(false);
    EXPECT_FALSE(reachable(*r.button));
  }
  {
    UiRig r;  // a button on no canvas is never drawn
    r.button_obj->set_parent(nullptr);
    r.wake();
    r.w().adopt(r.button_obj);
    EXPECT_FALSE(reachable(*r.button));
  }
}

TEST(UiReachable, AKeyWorksItsControlOnlyWhileThePlayerCouldPressIt) {
  UiRig r;
  SceneObject* panel = r.picture(r.panels, 0.8f, Vec2(0), false);
  // The control's click stops a particle effect, so a click shows on the effect.
  SceneObject* effect_obj = r.w().create_object("Effect");
  auto* effect = effect_obj->add_component<ParticleSystem>();
  ClickBinding b;
  b.target_object = effect_obj;
  b.target = effect;
  b.op = r.w().registry().of(*effect)->op("Stop");
  r.button->onClick.push_back(b);
  r.wake();
  r.w().adopt(effect_obj);
  auto key = [&](const char* name) {
    effect->Play();
    press_key_controls(r.w(), name);
    release_key_controls(r.w(), name);
    return !effect->is_playing();
  };
  EXPECT_TRUE(key("Escape"));
  EXPECT_FALSE(key("Space"));
  panel->set_active(true);
  EXPECT_FALSE(key("Escape"));
  EXPECT_FALSE(r.button->held());
  // Held as the panel comes up: the key's release lets go of it without a click.
  panel->set_active(false);
  effect->Play();
  press_key_controls(r.w(), "Escape");
  ASSERT_TRUE(r.button->held());
  panel->set_active(true);
  release_key_controls(r.w(), "Escape");
  EXPECT_FALSE(r.button->held());
  EXPECT_TRUE(effect->is_playing());
}

}  // namespace
}  // namespace r20::test
