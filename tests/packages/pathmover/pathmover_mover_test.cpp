// The path mover: sets off the first time it is enabled, takes the expected game time (and none
// while the game is frozen), raises its end-of-path bindings once, pauses for a while or until
// resumed, and moves a kinematic body so that triggers see it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"
#include "engine/register_engine.h"
#include "engine/scene/loader.h"
#include "packages/pathmover/path_mover.h"
#include "packages/register_packages.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

// Counts what reaches it: bound operations and trigger entries.
class PathProbe final : public Behaviour {
  R20_COMPONENT(PathProbe)
 public:
  int arrivals = 0;
  int entries = 0;
  void Arrived() { ++arrivals; }
  void on_trigger_enter(Collider&) override { ++entries; }
};
void PathProbe::reflect(TypeBuilder<PathProbe>& t) { t.op("Arrived", &PathProbe::Arrived); }

const Registry& path_registry() {
  static const Registry r = [] {
    Registry reg;
    register_engine_types(reg);
    register_package_types(reg);
    reg.add<PathProbe>();
    return reg;
  }();
  return r;
}

class PathWorld {
 public:
  explicit PathWorld(const std::string& objects) : dir_(temp_dir("path")) {
    LaunchOptions o;
    o.assets_dir = real_assets();  // the game's prefabs and materials
    o.data_dir = dir_;
    o.load_first_scene = false;
    world_ = std::make_unique<World>(path_registry(), std::move(o));
    install_physics(*world_);
    const auto file = dir_ / "scene.json";
    std::ofstream(file) << "{\"objects\": [" << objects << "]}";
    load_scene_file(*world_, file);
  }
  ~PathWorld() {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  World& w() { return *world_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_->frame(1.0 / 60.0);
  }
  PathMover& mover(const char* name = "Walker") { return *w().find_any(name)->get_component<PathMover>(); }
  PathProbe& probe() { return *w().find_any("Probe")->get_component<PathProbe>(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
};

// A walker 14 m from its last point at 2 m/s: 7 s of game time.
std::string walker(bool enabled, float speed = 2.0f) {
  return R"({"id": "probe", "name": "Probe", "components": [{"type": "PathProbe"}]},
            {"id": "walker", "name": "Walker", "components": [{"type": "PathMover", "enabled": )" +
         std::string(enabled ? "true" : "false") + R"(, "speed": )" + std::to_string(speed) +
         R"(, "points": [[0, 0, 0], [6, 0, 0], [6, 0, 8]],
              "onPathEnd": [{"target": "#probe:PathProbe", "op": "Arrived"}]}]})";
}

struct ScaleCase {
  float scale;
};
class PathMoverScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PathMoverScale, ReachesTheEndInItsGameTimeAndRaisesTheEventOnce) {
  PathWorld p(walker(true));
  p.w().set_time_scale(GetParam().scale);
  const double start = p.w().game_time();
  while (!p.mover().finished() && p.w().real_time() < 60.0) p.frames(1);
  const double took = p.w().game_time() - start;
  EXPECT_NEAR(took, 7.0, 1.5 / 60.0);
  EXPECT_NEAR(p.w().real_time(), 7.0 / GetParam().scale, 2.0 / 60.0);
  EXPECT_EQ(p.probe().arrivals, 1);
  p.frames(180);
  EXPECT_EQ(p.probe().arrivals, 1);
  const Vec3 end = p.w().find_any("Walker")->position();
  EXPECT_LT(glm::length(end - Vec3(6, 0, 8)), 1e-4f);
  // Facing the way it walked last: +z.
  EXPECT_GT(p.w().find_any("Walker")->forward().z, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(PathMover, PathMoverScale, ::testing::Values(ScaleCase{1.0f}, ScaleCase{0.5f}),
                         [](const auto& info) { return info.param.scale == 1.0f ? "Normal" : "Slow"; });

TEST(PathMover, StandsUntilFirstEnabledAndCarriesOnAfterADisable) {
  PathWorld p(walker(false));
  SceneObject* w = p.w().find_any("Walker");
  p.frames(120);
  EXPECT_EQ(w->position(), Vec3(0.0f));
  p.mover().set_enabled(true);
  p.frames(60);  // 1 s: 2 m along the first leg
  EXPECT_NEAR(w->position().x, 2.0f, 0.1f);
  p.mover().set_enabled(false);
  p.frames(120);
  EXPECT_NEAR(w->position().x, 2.0f, 0.1f);
  p.mover().set_enabled(true);  // on from where it stood, not from the start
  p.frames(60);
  EXPECT_NEAR(w->position().x, 4.0f, 0.1f);
  p.frames(5 * 60 + 10);
  EXPECT_TRUE(p.mover().finished());
  EXPECT_EQ(p.probe().arrivals, 1);
}

struct PauseCase {
  const char* name;
  float seconds;     // the pause asked for
  float moves_after; // game seconds after which it walks again by itself, < 0 for never
};
class PathMoverPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PathMoverPause, HoldsForItsTimeOrUntilResumed) {
  PathWorld p(walker(true));
  SceneObject* w = p.w().find_any("Walker");
  p.frames(60);
  p.mover().Pause(GetParam().seconds);
  const Vec3 at = w->position();
  const bool resumes = GetParam().moves_after >= 0.0f;
  const int before = static_cast<int>((resumes ? GetParam().moves_after : 10.0f) * 60.0f) - 2;
  p.frames(before);
  EXPECT_EQ(w->position(), at);
  EXPECT_TRUE(p.mover().paused());
  p.frames(4);
  EXPECT_EQ(p.mover().paused(), !resumes);
  if (!resumes) p.mover().Resume();
  p.frames(30);
  EXPECT_GT(glm::length(w->position() - at), 0.5f);
  p.frames(8 * 60);
  EXPECT_TRUE(p.mover().finished());
  EXPECT_EQ(p.probe().arrivals, 1);
}

INSTANTIATE_TEST_SUITE_P(PathMover, PathMoverPause,
                         ::testing::Values(PauseCase{"Forever", 0.0f, -1.0f}, PauseCase{"TwoSeconds", 2.0f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathMover, StandsStillWhileTheGameIsFrozen) {
  PathWorld p(walker(true));
  SceneObject* w = p.w().find_any("Walker");
  p.frames(30);
  p.w().set_time_scale(0.0f);
  const Vec3 at = w->position();
  p.frames(600);
  EXPECT_EQ(w->position(), at);
  p.w().set_time_scale(1.0f);
  p.frames(30);
  EXPECT_GT(glm::length(w->position() - at), 0.5f);
}

// Traffic: the kinematic car prefab on a path through a trigger and out of it.
TEST(PathMover, DrivesAKinematicCarThroughATrigger) {
  PathWorld p(R"({"id": "probe", "name": "Probe", "position": [0, 1, 30],
                  "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 2]}, {"type": "PathProbe"}]},
                 {"prefab": "prefabs/vehicles/traffic_car.json", "id": "car", "name": "Car",
                  "set": {"#root:PathMover": {"points": [[0, 0, 0], [0, 0, 60]], "loop": false, "speed": 10,
                                              "onPathEnd": [{"target": "#probe:PathProbe", "op": "Arrived"}]}}})");
  p.frames(7 * 60);
  SceneObject* car = p.w().find_any("Car");
  EXPECT_TRUE(car->get_component<PathMover>()->finished());
  EXPECT_NEAR(car->position().z, 60.0f, 1e-3f);
  EXPECT_EQ(p.probe().entries, 1);
  EXPECT_EQ(p.probe().arrivals, 1);
}

}  // namespace
}  // namespace r20::test
