// The HUD's pointer to the next gate: the bearing from the vehicle's heading, and which target
// it names (the nearest gate left, then the finish).
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/level/Check_Points.h"
#include "game/level/GatePointer.h"
#include "game/level/LevelComplete.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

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
  SceneObject* hud = r.make("Pointer");
  SceneObject* marker = r.make("Marker", "Untagged", Vec3(0), hud);
  marker->add_component<UiRect>();
  SceneObject* label = r.make("Label", "Untagged", Vec3(0), hud);
  auto* text = label->add_component<Text>();
  auto* p = hud->add_component<GatePointer>();
  p->marker = marker;
  p->label = Ref<Text>(text);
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

}  // namespace
}  // namespace r20::test
