// Every course has road behind its start, so the chase camera looks over road and not over the
// road's cut end: a straight run-off back along the start's heading, its top level with the road
// at the start, long enough to lie under the chase camera, with no scenery standing on it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/prefs/prefs.h"
#include "game/frontend/Main_Menu.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

void collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (SceneObject* c : o.children()) collect(*c, out);
}

TEST(RunOff, EveryCourseHasRoadBehindItsStartWithNothingOnIt) {
  LaunchSetup setup;
  setup.game_scenes = true;
  Launch launch(setup);
  World& w = launch.world();
  Main_Menu::Car_Count = 0;
  w.prefs().set_int("Levels", 1);
  w.load_scene("Scene1");
  launch.frames(2);
  for (int level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::string n = std::to_string(level);
    SceneObject* group = w.find_any("L" + n);
    SceneObject* marker = w.find_any("RL" + n);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(marker, nullptr);
    std::vector<SceneObject*> all;
    collect(*group, all);
    SceneObject* run_off = nullptr;
    for (SceneObject* o : all)
      if (o->name() == "RoadRunOff") run_off = o;
    ASSERT_NE(run_off, nullptr);
    // The start marker stands 4 m along the road, facing down it.
    const Vec3 fwd = marker->forward();
    const Vec3 f = glm::normalize(Vec3(fwd.x, 0.0f, fwd.z));
    const Vec3 start = marker->position() - f * 4.0f;
    const Vec3 dir = run_off->forward();
    EXPECT_GT(std::abs(glm::dot(glm::normalize(Vec3(dir.x, 0.0f, dir.z)), f)), 0.999f);  // along the start's heading
    const float len = run_off->local_scale().z;
    const Vec3 mid = run_off->position();
    const float along = glm::dot(mid - start, f), across = glm::dot(mid - start, Vec3(f.z, 0.0f, -f.x));
    EXPECT_GE(len, 20.0f);                       // past the chase camera, 11 m behind the vehicle
    EXPECT_NEAR(along, -len / 2, 0.1f);          // from the start backwards
    EXPECT_NEAR(across, 0.0f, 0.1f);
    const float top = mid.y + run_off->local_scale().y / 2;
    // The marker sits 1 m above the road, 4 m up it (some courses open on a gentle climb).
    EXPECT_NEAR(top, marker->position().y - 1.0f, 0.1f);
    for (SceneObject* o : all) {
      if (o == run_off || o->name() == "Ground" || o->name() == "RoadSegment") continue;
      const Vec3 d = o->position() - start;
      const float a = glm::dot(d, f), c = glm::dot(d, Vec3(f.z, 0.0f, -f.x));
      EXPECT_FALSE(a < -1.0f && a > -len && std::abs(c) < 5.0f && d.y < 10.0f)
          << o->name() << " stands on the run-off, " << -a << " m behind the start";
    }
  }
}

}  // namespace
}  // namespace r20::test
