// The HUD's pointer once the finish is reached: the finish camera runs and the vehicle rolls on
// past the line, and the pointer no longer tells it to turn back to the finish.
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/level/GatePointer.h"
#include "game/level/LevelComplete.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

TEST(GatePointer, FallsSilentOnceTheFinishIsReached) {
  Rig r;
  SceneObject* car = r.body("Car", "Player", Vec3(0));
  SceneObject* finish = r.trigger("Finish", "Untagged", Vec3(0, 0, -2));  // just behind the car
  auto* line = finish->add_component<LevelComplete>();
  SceneObject* finish_cam = r.make("FinishCamera");
  finish_cam->set_active(false);
  line->ANIMATION_CAMERA = finish_cam;
  SceneObject* hud = r.make("Pointer");
  SceneObject* marker = r.make("Marker", "Untagged", Vec3(0), hud);
  marker->add_component<UiRect>();
  SceneObject* label = r.make("Label", "Untagged", Vec3(0), hud);
  auto* text = label->add_component<Text>();
  auto* p = hud->add_component<GatePointer>();
  p->marker = marker;
  p->label = Ref<Text>(text);
  for (SceneObject* o : {car, finish, finish_cam, hud}) r.wake(o);
  r.frames(1);
  EXPECT_EQ(text->text, "TURN BACK: FINISH 2 m");  // not reached yet: it is behind
  EXPECT_TRUE(marker->active_self());
  finish_cam->set_active(true);  // what the finish line does when it is reached
  r.frames(1);
  EXPECT_EQ(text->text, "");
  EXPECT_FALSE(marker->active_self());
}

}  // namespace
}  // namespace r20::test
