// The danger margin a level run watches around each placed hazard: a vehicle's collision box
// reaching within 1.5 m of a trigger's box counts as passing it close by. Boxes turned and scaled
// as they stand on a course, against a vehicle-sized box.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/mechanics_met.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace r20 {
namespace {

namespace fs = std::filesystem;

class Margin : public ::testing::Test {
 protected:
  Margin() {
    std::string tmpl = (fs::path(::testing::TempDir()) / "r20-margin-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir_ = tmpl;
    fs::create_directories(dir_ / "assets");
    register_physics_types(reg_);
    LaunchOptions o;
    o.assets_dir = dir_ / "assets";
    o.data_dir = dir_ / "data";
    o.load_first_scene = false;
    world_ = std::make_unique<World>(reg_, std::move(o));
  }
  ~Margin() override {
    world_.reset();
    fs::remove_all(dir_);
  }
  BoxCollider& box(Vec3 pos, float yaw, Vec3 scale, Vec3 size, Vec3 center = Vec3(0.0f)) {
    SceneObject* o = world_->create_object("box");
    o->set_position(pos);
    o->set_euler_angles(Vec3(0, yaw, 0));
    o->set_local_scale(scale);
    auto* c = o->add_component<BoxCollider>();
    c->size = size;
    c->center = center;
    return *c;
  }

  fs::path dir_;
  Registry reg_;
  std::unique_ptr<World> world_;
};

TEST_F(Margin, CountsOnlyWhatComesWithinTheMargin) {
  // An 8 m square of water at the origin, its trigger 2 m tall standing on the ground.
  BoxCollider& water = box(Vec3(0), 0, Vec3(1), Vec3(8, 2, 8), Vec3(0, 1, 0));
  struct Case {
    const char* what;
    Vec3 pos;
    float yaw;
    bool near;
  };
  // A bus-sized box (2.5 m wide, 10 m long) driving past along z, its side at x0 + 1.25.
  const Case cases[] = {
      {"side 1.4 m clear of the water", Vec3(4 + 1.25f + 1.4f, 1, 0), 0, true},
      {"side 1.6 m clear of the water", Vec3(4 + 1.25f + 1.6f, 1, 0), 0, false},
      {"overlapping the water", Vec3(3, 1, 0), 0, true},
      {"turned across, nose 1 m short", Vec3(4 + 5 + 1, 1, 0), 90, true},
      {"turned across, nose 2 m short", Vec3(4 + 5 + 2, 1, 0), 90, false},
      {"far ahead", Vec3(0, 1, 30), 0, false},
  };
  for (const Case& c : cases) {
    BoxCollider& bus = box(c.pos, c.yaw, Vec3(1), Vec3(2.5f, 2, 10));
    EXPECT_EQ(within_margin(water, bus, MechanicsMet::kMargin), c.near) << c.what;
  }
}

TEST_F(Margin, MeasuresTheMarginInMetresOnTurnedAndScaledBoxes) {
  // A trigger of unit size scaled to 4 x 3 x 4 m and turned 45 degrees: its corner points along +x.
  BoxCollider& fire = box(Vec3(0), 45, Vec3(4, 3, 4), Vec3(1));
  const float corner = 2.0f * std::sqrt(2.0f);
  // A small box (a motorbike's 0.6 m width) approaching the corner along +x; the margin is
  // measured square to the trigger's faces, so straight off a corner it reaches 1.5 * sqrt(2).
  BoxCollider& close = box(Vec3(corner + 0.3f + 2.0f, 0, 0), 0, Vec3(1), Vec3(0.6f, 1, 0.6f));
  BoxCollider& clear = box(Vec3(corner + 0.3f + 2.2f, 0, 0), 0, Vec3(1), Vec3(0.6f, 1, 0.6f));
  EXPECT_TRUE(within_margin(fire, close, MechanicsMet::kMargin));
  EXPECT_FALSE(within_margin(fire, clear, MechanicsMet::kMargin));
  // Scale does not stretch the margin: 1.4 m off a face along z is near, 1.6 m is not.
  BoxCollider& flat = box(Vec3(0, 0, 20), 0, Vec3(4, 3, 4), Vec3(1));
  EXPECT_TRUE(within_margin(flat, box(Vec3(0, 0, 20 + 2 + 1.4f + 0.3f), 0, Vec3(1), Vec3(0.6f)), MechanicsMet::kMargin));
  EXPECT_FALSE(within_margin(flat, box(Vec3(0, 0, 20 + 2 + 1.6f + 0.3f), 0, Vec3(1), Vec3(0.6f)), MechanicsMet::kMargin));
}

// A run keeps each trigger's grown box between frames; a trigger that moves (on a moving
// object, or its parent moved) is judged where it stands now, not where it was first seen.
TEST_F(Margin, JudgesAMovedTriggerWhereItNowStands) {
  install_physics(*world_);
  SceneObject* level = world_->create_object("L1");
  SceneObject* carrier = world_->create_object("carrier", level);
  SceneObject* hazard = world_->create_object("water", carrier);
  hazard->set_tag("Water2");
  auto* trigger = hazard->add_component<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = Vec3(2.0f);
  carrier->set_position(Vec3(0, 0, 50));
  SceneObject* car = world_->create_object("bus");
  car->set_tag("Player");
  car->add_component<RigidBody>()->isKinematic = true;
  car->add_component<BoxCollider>()->size = Vec3(2, 2, 4);
  world_->adopt(level);
  world_->adopt(car);

  MechanicsMet met;
  ASSERT_TRUE(met.start(*world_, 1));
  auto shown = [&] {
    std::ostringstream out;
    met.print(out);
    return out.str();
  };
  met.frame(*world_);
  EXPECT_EQ(shown(), "met: tag Water2 0/1 entries=0 passed=0\n") << "50 m away";
  carrier->set_position(Vec3(0, 0, 3.5f));  // its near face 0.5 m from the bus's front
  met.frame(*world_);
  EXPECT_EQ(shown(), "met: tag Water2 0/1 entries=0 passed=1\n") << "moved with its carrier to within the margin";
}

}  // namespace
}  // namespace r20
