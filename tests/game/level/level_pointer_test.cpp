// The HUD's pointer to the next gate: the bearing from the vehicle's heading, which target it
// names (the nearest gate left, then the finish), and silence once the finish is reached.
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/level/Check_Points.h"
#include "game/level/GatePointer.h"
#include "game/level/LevelComplete.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

// The HUD's pointer as the level's canvas has it: a marker that slides and a label.
struct PointerHud {
  SceneObject* hud;
  SceneObject* marker;
  Text* text;
  GatePointer* pointer;
};
PointerHud make_pointer(Rig& r) {
  SceneObject* hud = r.make("Pointer");
  SceneObject* marker = r.make("Marker", "Untagged", Vec3(0), hud);
  marker->add_component<UiRect>();
  SceneObject* label = r.make("Label", "Untagged", Vec3(0), hud);
  auto* text = label->add_component<Text>();
  auto* p = hud->add_component<GatePointer>();
  p->marker = marker;
  p->label = Ref<Text>(text);
  return {hud, marker, text, p};
}

TEST(GatePointer, BearingIsDegreesFromTheHeadingPositiveToTheRight) {
  struct Case {
    Vec3 forward, target;
    float degrees;
  } cases[] = {
      {Vec3(0, 0, 1), Vec3(0, 5, 10), 0.0f},     // ahead, height ignored
      {Vec3(0, 0, 1), Vec3(10, 0, 0), 90.0f},    // x is to the right of z
      {Vec3(0, 0, 1), Vec3(-10, 0, 10), -45.0f},
      {Vec3(1, 0, 0), Vec3(0, 0, -10), 90.0f},   // facing x, right is -z
      {Vec3(0, 0, 1), Vec3(0, 0, -10), 180.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(std::fabs(GatePointer::bearing(Vec3(0), c.forward, c.target)), std::fabs(c.degrees), 0.01f)
        << c.target.x << "," << c.target.z;
  EXPECT_GT(GatePointer::bearing(Vec3(0), Vec3(0, 0, 1), Vec3(10, 0, 1)), 0.0f);
  EXPECT_LT(GatePointer::bearing(Vec3(0), Vec3(0, 0, 1), Vec3(-10, 0, 1)), 0.0f);
}

TEST(GatePointer, PointsAtTheNearestGateLeftThenAtTheFinish) {
  Rig r;
  SceneObject* car = r.body("Car", "Player", Vec3(0));
  SceneObject* near_gate = r.trigger("Gate1", "Untagged", Vec3(30, 0, 30));
  near_gate->add_component<Check_Points>();
  SceneObject* far_gate = r.trigger("Gate2", "Untagged", Vec3(0, 0, -80));
  far_gate->add_component<Check_Points>();
  SceneObject* finish = r.trigger("Finish", "Untagged", Vec3(-50, 0, 0));
  finish->add_component<LevelComplete>();
  const auto [hud, marker, text, p] = make_pointer(r);
  for (SceneObject* o : {car, near_gate, far_gate, finish, hud}) r.wake(o);
  r.frames(1);
  EXPECT_EQ(text->text, "GATE 42 m");
  EXPECT_NEAR(marker->get_component<UiRect>()->offset.x, 0.5f * p->range, 1.0f);  // 45 degrees right
  r.w().destroy(near_gate);  // gone at the frame's end
  r.frames(2);
  EXPECT_EQ(text->text, "TURN BACK: GATE 80 m");
  EXPECT_NEAR(std::fabs(marker->get_component<UiRect>()->offset.x), p->range, 0.01f);
  r.w().destroy(far_gate);
  r.frames(2);
  EXPECT_EQ(text->text, "FINISH 50 m");
  EXPECT_NEAR(marker->get_component<UiRect>()->offset.x, -p->range, 0.01f);
  EXPECT_TRUE(marker->active_self());
}

// Once the finish is reached the finish camera runs and the vehicle rolls on past the line: the
// pointer no longer tells it to turn back to the finish.
TEST(GatePointer, FallsSilentOnceTheFinishIsReached) {
  Rig r;
  SceneObject* car = r.body("Car", "Player", Vec3(0));
  SceneObject* finish = r.trigger("Finish", "Untagged", Vec3(0, 0, -2));  // just behind the car
  auto* line = finish->add_component<LevelComplete>();
  SceneObject* finish_cam = r.make("FinishCamera");
  finish_cam->set_active(false);
  line->ANIMATION_CAMERA = finish_cam;
  const auto [hud, marker, text, p] = make_pointer(r);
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
