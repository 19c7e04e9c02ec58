// The real gameplay scene: every level group holds exactly its level's checkpoint gates, one
// finish line wired to the HUD, and a driving line through every gate to the finish; every
// group starts inactive and every start marker exists.
#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/prefs.h"
#include "engine/scene/loader.h"
#include "game/level/Check_Points.h"
#include "game/level/LevelComplete.h"
#include "game/level/Level_Manager.h"
#include "packages/autopilot/driving_line.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

// Walks depth first, a parent before its children and siblings in their stored order, and adds to
// one shared vector. The order test at the end of the level loop relies on this: the gates come
// out in the order they stand in the scene tree.
template <class T>
void collect(SceneObject& o, std::vector<T*>& out) {
  o.get_components(out);
  for (SceneObject* c : o.children()) collect(*c, out);
}

float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Shortest distance from p to the polyline, seen from above, so height never counts. Each segment
// is tried at its closest point, with t held to 0..1: for a = (0, 0), b = (10, 0), q = (12, 3), t
// is cut from 1.2 to 1 and the distance is about 3.6. The 1e-6 floor avoids dividing by zero when
// two points coincide. With fewer than two points the result stays 1e9, which fails the 1.5 limits
// below.
float distance_to_line(const std::vector<Vec3>& line, const Vec3& p) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec2 a(line[i].x, line[i].z), b(line[i + 1].x, line[i + 1].z), q(p.x, p.z);
    const float t = glm::clamp(glm::dot(q - a, b - a) / std::max(glm::dot(b - a, b - a), 1e-6f), 0.0f, 1.0f);
    best = std::min(best, glm::length(a + t * (b - a) - q));
  }
  return best;
}

TEST(GameplayScene, EveryLevelGroupHoldsItsGatesFinishAndDrivingLine) {
  Launch launch;
  World& w = launch.world();
  w.prefs().set_int("Levels", 0);  // no group gets activated
  load_scene_file(w, w.assets_dir() / "scenes/gameplay.json");
  const Level_Manager& manager = *w.find_component<Level_Manager>();
  for (int level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    SceneObject* group = manager.group(level).get();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), "L" + std::to_string(level));
    EXPECT_FALSE(group->active_self());
    ASSERT_NE(manager.marker(level).get(), nullptr);
    EXPECT_EQ(manager.marker(level)->name(), "RL" + std::to_string(level));

    std::vector<Check_Points*> gates;
    collect(*group, gates);
    // Levels count from 1 and the table from 0, so level 1 reads kLevels[0].
    EXPECT_EQ(static_cast<int>(gates.size()), Level_Manager::kLevels[level - 1].checkpoints);
    std::vector<LevelComplete*> finishes;
    collect(*group, finishes);
    ASSERT_EQ(finishes.size(), 1u);
    const LevelComplete& finish = *finishes[0];
    EXPECT_EQ(finish.complete->name(), "CompletePanel");
    EXPECT_EQ(finish.LevelFailedPenal->name(), "CheckpointFailPanel");
    EXPECT_EQ(finish.CheckMissedText->name(), "MissedCheckpointText");
    EXPECT_EQ(finish.DRV_CAMERA->name(), "DriveCamera");
    EXPECT_EQ(finish.bike->name(), "Vehicles");
    ASSERT_TRUE(finish.ANIMATION_CAMERA && finish.particals && finish.completesound);

    std::vector<DrivingLine*> lines;
    collect(*group, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->speeds.size(), lines[0]->points.size());
    EXPECT_EQ(lines[0]->finish.get(), &finish.object());
    std::vector<Vec3> pts;
    lines[0]->world_points(pts);
    for (const Check_Points* g : gates) {
      EXPECT_LT(distance_to_line(pts, g->object().position()), 1.5f) << g->object().name();
      // Has to be an ASSERT: the next line goes through next1.
      ASSERT_TRUE(g->next1) << g->object().name();
      EXPECT_FALSE(g->next1->active_self());
    }
    EXPECT_LT(distance_to_line(pts, finish.object().position()), 1.5f);
    // Gates come in course order: each further along the line than the one before.
    float last = -1.0f;
    for (const Check_Points* g : gates) {
      // A gate's place is the length run up to the nearest line point, not to a spot between
      // points. With points at x = 0, 10 and 20, a gate at x = 12 gets 10. Two gates nearest to
      // the same point tie and fail the strict check below.
      float along = 0.0f, best = 1e9f, run = 0.0f;
      for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i) run += flat_distance(pts[i], pts[i - 1]);
        const float d = flat_distance(pts[i], g->object().position());
        if (d < best) best = d, along = run;
      }
      EXPECT_GT(along, last);
      last = along;
    }
  }
  // The tutorial's star and slow-motion zone are in level 1 only.
  std::vector<Component*> all;
  const TypeInfo* star_type = w.registry().find("star");
  const TypeInfo* zone_type = w.registry().find("Decrease_TimeScale");
  int stars = 0, zones = 0;
  for (SceneObject* o : w.objects()) {
    for (const auto& c : o->components()) {
      const bool in_level1 = [&] {
        for (SceneObject* p = o; p; p = p->parent())
          if (p->name() == "L1") return true;
        return false;
      }();
      // One in level 1 adds 1 and one elsewhere adds 100, so a total of 1 proves both halves at
      // once; one of each would give 101.
      if (star_type->is_instance(*c)) stars += in_level1 ? 1 : 100;
      if (zone_type->is_instance(*c)) zones += in_level1 ? 1 : 100;
    }
  }
  EXPECT_EQ(stars, 1);
  EXPECT_EQ(zones, 1);
}

}  // namespace
}  // namespace r20::test
