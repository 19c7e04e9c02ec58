// Physics: bodies at rest and asleep, kinematic switching, teleports, velocities, triggers and
// contacts as behaviours hear them, rays, determinism, a changing fixed step and teardown.
// Each case builds a small world in code; most run frames of 1/60 s, some frames of exactly one
// physics step (0.02 s).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/bullet.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/assets.h"

namespace r20 {
namespace {

namespace fs = std::filesystem;

// Counts every physics reaction its object hears, by kind and the other object's name.
class Probe final : public Behaviour {
  R20_COMPONENT(Probe)
 public:
  // Keys are the kind and the other object's name, such as "enter:ball" or "hit:ground". Objects
  // that share a name share a count, so a test that must tell two of them apart has to name them
  // differently.
  std::map<std::string, int> heard;
  // Holds the latest contact only; each new hit overwrites it, and until the first one it is a
  // default Collision.
  Collision last;
  // Looks up with find, not operator[], so asking about something never heard gives 0 without
  // adding an entry, and the method can stay const.
  int count(const std::string& what) const {
    auto it = heard.find(what);
    return it == heard.end() ? 0 : it->second;
  }
  // Sums every kind and name. Tests compare it with the counts they expect, to show that nothing
  // else was reported as well.
  int total() const {
    int n = 0;
    for (const auto& [k, v] : heard) n += v;
    return n;
  }
  void on_trigger_enter(Collider& other) override { ++heard["enter:" + other.object().name()]; }
  void on_trigger_exit(Collider& other) override { ++heard["exit:" + other.object().name()]; }
  void on_collision_enter(const Collision& c) override {
    ++heard["hit:" + c.object->name()];
    last = c;
  }
};
void Probe::reflect(TypeBuilder<Probe>&) {}

// A gate that fires once: it switches its own collider off when something enters.
class OneShot final : public Behaviour {
  R20_COMPONENT(OneShot)
 public:
  int fired = 0;
  void on_trigger_enter(Collider&) override {
    ++fired;
    // Runs inside the enter callback, so the collider goes off while the step's reports are still
    // being handed out. Other pairs with this gate found in the same step must then not reach it.
    object().get_component<BoxCollider>()->set_enabled(false);
  }
};
void OneShot::reflect(TypeBuilder<OneShot>&) {}

enum class Body { None, Dynamic, Kinematic };

// Compares floats by representation, not value: 0.0 and -0.0 come out different, and a NaN equals
// itself when its bits match. The determinism test needs exactly this strictness.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Gives each test its own temporary directory, a registry holding the two probe types and the
// physics types, and one world. Tests that loop over cases build a fresh world per case with
// make_world, so no bodies or pairs carry over, while registry and directory are shared. Objects
// are built first and join the simulation only when adopted, which is why most fields are set
// before wake.
class Physics : public ::testing::Test {
 protected:
  Physics() {
    std::string tmpl = (fs::path(::testing::TempDir()) / "r20-physics-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer. A
    // constructor cannot use the ASSERT macros, which return from the function, so failure aborts.
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir_ = tmpl;
    fs::create_directories(dir_ / "assets");
    reg_.add<Probe>();
    reg_.add<OneShot>();
    register_physics_types(reg_);
    world_ = make_world();
  }
  ~Physics() override {
    // Members are destroyed only after this body has run, so the world is released by hand first;
    // otherwise it would still exist while its directories are being deleted.
    world_.reset();
    fs::remove_all(dir_);
  }

  // The assets directory is created empty, so loading a first scene is switched off and every
  // object comes from test code. Physics is installed per world, and the fixture's own world goes
  // through here too.
  std::unique_ptr<World> make_world() {
    LaunchOptions o;
    o.assets_dir = dir_ / "assets";
    o.data_dir = dir_ / "data";
    o.load_first_scene = false;
    auto w = std::make_unique<World>(reg_, std::move(o));
    install_physics(*w);
    return w;
  }

  // A box-shaped object (not yet woken), with a rigid body when asked.
  SceneObject* box(World& w, std::string name, Vec3 pos, Vec3 size = Vec3(1.0f), Body body = Body::None,
                   bool trigger = false, SceneObject* parent = nullptr) {
    SceneObject* o = w.create_object(std::move(name), parent);
    // The position is in world space even under a parent. In the raycast test the cart and its
    // child roof are both placed at y = 1, and the roof, 1 high, is hit at 1.5; a local position
    // would put its top at 2.5.
    o->set_position(pos);
    // Body::None adds no RigidBody, which gives a static collider, or, under a parent that has a
    // body, one more collider of that parent's body.
    if (body != Body::None) {
      auto* rb = o->add_component<RigidBody>();
      rb->isKinematic = body == Body::Kinematic;
    }
    auto* c = o->add_component<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return o;
  }
  SceneObject* box(std::string name, Vec3 pos, Vec3 size = Vec3(1.0f), Body body = Body::None, bool trigger = false,
                   SceneObject* parent = nullptr) {
    return box(*world_, std::move(name), pos, size, body, trigger, parent);
  }
  // One unit thick and centred at -0.5, so the top face lies at y = 0 and a unit box at rest on it
  // has its centre at 0.5.
  SceneObject* ground(World& w) { return box(w, "ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }
  SceneObject* ground() { return ground(*world_); }
  void wake(SceneObject* o) { world_->adopt(o); }

  // Frames of 1/60 s of real time.
  void run(double seconds) { run(*world_, seconds); }
  static void run(World& w, double seconds) {
    // Rounds instead of truncating, so an error in the product cannot drop a frame: 0.2 s gives 12
    // frames. A frame is shorter than the 0.02 s step, so some frames run no step: 60 frames hold
    // about 50 steps.
    const long frames = std::lround(seconds * 60.0);
    for (long i = 0; i < frames; ++i) w.frame(1.0 / 60.0);
  }
  // Frames of exactly one physics step each.
  void steps(int n) { steps(*world_, n); }
  static void steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.frame(0.02);
  }
  // Dereferences without a check, so it is valid only while the fixture's world has its physics,
  // not after set_physics(nullptr). It does not reach the extra worlds that tests make.
  PhysicsWorld& physics() { return *PhysicsWorld::of(*world_); }

  fs::path dir_;
  Registry reg_;
  std::unique_ptr<World> world_;
};

// A flat square of two triangles at height y.
Mesh floor_mesh(float y) {
  Mesh m;
  m.name = "floor";
  m.positions = {{-20, y, -20}, {20, y, -20}, {20, y, 20}, {-20, y, 20}};
  // Both triangles are wound to face up: for 0, 2, 1 the edges from corner 0 are (40, 0, 40) and
  // (40, 0, 0), whose cross product is (0, 1600, 0).
  m.submeshes = {{0, 2, 1, 0, 3, 2}};
  return m;
}

// ---------------------------------------------------------------------------------------------
// Bodies

TEST_F(Physics, DroppedShapesComeToRestOnTheGroundAndSleep) {
  enum class Shape { Box, Sphere, CapsuleX };
  struct Case {
    const char* name;
    Shape shape;
    Vec3 scale;
    bool mesh_ground;
    float rest_y;
  };
  // The rest height is half the scaled height: a unit box stretched by 3 rests at 1.5, and a
  // sphere of radius 0.5 scaled by 2 at 1.0. The lying capsule rests on its radius, so 0.5 also
  // shows that the direction was taken.
  const Case cases[] = {
      {"unit box", Shape::Box, Vec3(1), false, 0.5f},
      {"box stretched by its scale", Shape::Box, Vec3(1, 3, 1), false, 1.5f},
      {"sphere scaled 2", Shape::Sphere, Vec3(2), false, 1.0f},
      {"capsule lying along x", Shape::CapsuleX, Vec3(1), false, 0.5f},
      {"box on a triangle mesh", Shape::Box, Vec3(1), true, 0.5f},  // lands flat, not on a corner
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = make_world();
    Mesh floor = floor_mesh(0.0f);
    if (k.mesh_ground) {
      SceneObject* g = w->create_object("ground");
      g->add_component<MeshCollider>()->sharedMesh = &floor;
      w->adopt(g);
    } else {
      w->adopt(ground(*w));
    }
    SceneObject* o = w->create_object("thing");
    o->set_position(Vec3(0, 3, 0));
    o->set_local_scale(k.scale);
    auto* rb = o->add_component<RigidBody>();
    if (k.shape == Shape::Box) o->add_component<BoxCollider>();
    if (k.shape == Shape::Sphere) o->add_component<SphereCollider>();
    if (k.shape == Shape::CapsuleX) o->add_component<CapsuleCollider>()->direction = 0;
    w->adopt(o);
    run(*w, 1.0);
    // From y = 3 the falls take between about 0.55 s (the stretched box, bottom at 1.5) and 0.71 s
    // (the unit box, bottom at 2.5). At 1 s the shapes have landed but have not been still long
    // enough to sleep.
    EXPECT_FALSE(rb->is_sleeping());
    run(*w, 5.0);
    EXPECT_NEAR(o->position().y, k.rest_y, 0.02f);
    EXPECT_NEAR(o->position().x, 0.0f, 0.01f);  // where it was dropped
    EXPECT_NEAR(o->position().z, 0.0f, 0.01f);
    EXPECT_TRUE(rb->is_sleeping());
    EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
  }
}

TEST_F(Physics, KinematicBodyHoldsStillAndFallsAgainWithItsKeptVelocity) {
  SceneObject* o = box("crate", Vec3(0, 20, 0), Vec3(1), Body::Dynamic);
  auto* rb = o->get_component<RigidBody>();
  wake(o);
  run(0.5);
  const Vec3 falling = rb->velocity();
  // Half a second of fall gives about -4.9 m/s. The assert makes sure there is a real velocity to
  // keep, or the comparisons below would prove nothing.
  ASSERT_LT(falling.y, -3.0f);

  rb->set_kinematic(true);
  EXPECT_TRUE(rb->is_kinematic());
  const Vec3 held = o->position();
  run(1.0);
  EXPECT_EQ(o->position(), held);
  EXPECT_FALSE(rb->is_sleeping());
  EXPECT_EQ(rb->velocity(), falling);  // kept for the return to dynamic

  rb->set_kinematic(false);
  EXPECT_FALSE(rb->is_kinematic());
  EXPECT_EQ(rb->velocity(), falling);
  run(0.5);
  // With about -4.9 m/s kept, the velocity alone covers some 2.45 m in 0.5 s. A body restarted
  // from rest would fall only about 1.2 m and fail here.
  EXPECT_LT(o->position().y, held.y + falling.y * 0.5f);  // at least as far as the kept velocity goes
  EXPECT_LT(rb->velocity().y, falling.y);                  // and gravity acts again
}

TEST_F(Physics, MovingKinematicBodyPushesDynamicBodies) {
  wake(ground());
  SceneObject* crate = box("crate", Vec3(0, 0.5f, 0), Vec3(1), Body::Dynamic);
  SceneObject* wall = box("wall", Vec3(-2, 1, 0), Vec3(0.5f, 2, 4), Body::Kinematic);
  wake(crate);
  wake(wall);
  for (int i = 0; i < 90; ++i) {  // 1.5 s at 3 m/s
    wall->set_position(wall->position() + Vec3(0.05f, 0, 0));
    world_->frame(1.0 / 60.0);
  }
  // 90 moves of 0.05 take the wall from -2 to 2.5. The contact must not push a kinematic body
  // back, so the tolerance only covers rounding over the repeated additions.
  EXPECT_NEAR(wall->position().x, 2.5f, 1e-3f);
  EXPECT_GT(crate->position().x, 2.5f);  // ahead of the wall, not run through
  EXPECT_NEAR(crate->position().z, 0.0f, 0.3f);
}

TEST_F(Physics, DragCentreOfMassAndFrozenRotation) {
  // Three floating bodies, far apart.
  std::vector<RigidBody*> rb;
  for (int i = 0; i < 3; ++i) {
    rb.push_back(box("floater", Vec3(10.0f * i, 10, 0), Vec3(1), Body::Dynamic)->get_component<RigidBody>());
    rb.back()->useGravity = false;
  }
  rb[0]->drag = 1.0f;
  rb[1]->centerOfMass = Vec3(0.3f, -0.4f, 0.2f);
  rb[2]->freezeRotationX = rb[2]->freezeRotationZ = true;
  for (RigidBody* r : rb) wake(&r->object());
  rb[0]->set_velocity(Vec3(4, 0, 0));
  // Spins only about the two frozen axes, so the rotation must stay the identity. Y is left free
  // and gets no spin.
  rb[2]->set_angular_velocity(Vec3(2, 0, 2));
  steps(50);  // 1 s
  // Drag must act as true exponential decay: 4 / e is about 1.472. Multiplying by 1 - drag * step
  // would give 4 * 0.98^50, about 1.457, which is outside the tolerance.
  EXPECT_NEAR(rb[0]->velocity().x, 4.0f * std::exp(-1.0f), 1e-3f);
  // The centre of mass lies about 0.54 from the object's origin. If that offset were not taken out
  // again when the pose is copied back, the object would appear shifted by it.
  EXPECT_NEAR(glm::length(rb[1]->object().position() - Vec3(10, 10, 0)), 0.0f, 1e-5f);  // the object stays put
  EXPECT_NEAR(glm::length(rb[2]->object().rotation() - Quat(1, 0, 0, 0)), 0.0f, 1e-6f);
}

TEST_F(Physics, SetVelocityReplacesTheVelocityAndWakesTheBody) {
  struct Case {
    const char* name;
    bool resting;  // asleep on the ground (else floating without gravity)
    Vec3 before, after;
  };
  const Case cases[] = {
      {"floating, turned from x to z", false, Vec3(1, 0, 0), Vec3(0, 0, 3)},
      {"floating, stopped", false, Vec3(2, 1, 0), Vec3(0)},
      {"asleep on the ground, thrown up", true, Vec3(0), Vec3(0, 4, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = make_world();
    SceneObject* o = box(*w, "ball", Vec3(0, k.resting ? 0.5f : 5.0f, 0), Vec3(1), Body::Dynamic);
    auto* rb = o->get_component<RigidBody>();
    if (k.resting) w->adopt(ground(*w));
    else rb->useGravity = false;
    w->adopt(o);
    rb->set_velocity(k.before);
    // The resting case starts already touching the ground and gets 4 s to fall asleep; the
    // floating case only needs a few steps under way. The assert below confirms the state that the
    // second set_velocity is meant to change.
    steps(*w, k.resting ? 200 : 5);
    ASSERT_EQ(rb->is_sleeping(), k.resting);
    rb->set_velocity(k.after);
    EXPECT_EQ(rb->velocity(), k.after);
    EXPECT_FALSE(rb->is_sleeping());
    const Vec3 p = o->position();
    steps(*w, 1);
    const Vec3 moved = o->position() - p;
    EXPECT_NEAR(moved.x, k.after.x * 0.02f, 0.005f);
    // For the throw, 4 m/s over one step is 0.08. Gravity takes off 9.81 * 0.02 * 0.02, about
    // 0.004, which the 0.005 tolerance leaves room for.
    EXPECT_NEAR(moved.y, k.after.y * 0.02f, 0.005f);
    EXPECT_NEAR(moved.z, k.after.z * 0.02f, 0.005f);
  }
}

TEST_F(Physics, TeleportMovesTheBodyAndKeepsItsVelocity) {
  SceneObject* o = box("ball", Vec3(0, 5, 0), Vec3(1), Body::Dynamic);
  auto* rb = o->get_component<RigidBody>();
  rb->useGravity = false;
  SceneObject* zone = box("zone", Vec3(0, 0, 10), Vec3(2), Body::None, true);
  auto* heard = zone->add_component<Probe>();
  wake(o);
  wake(zone);
  rb->set_velocity(Vec3(2, 0, 0));
  steps(10);
  EXPECT_NEAR(o->position().x, 0.4f, 1e-4f);

  o->set_position(Vec3(0, 0, 10));  // into the zone
  steps(1);
  // The step starts from the teleported place and then adds one step of motion, 2 * 0.02 = 0.04.
  EXPECT_NEAR(o->position().x, 0.04f, 1e-4f);
  EXPECT_NEAR(o->position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(o->position().z, 10.0f, 1e-4f);
  // The jump must not be read as motion: some 11 m within one 0.02 s step would be over 500 m/s.
  EXPECT_EQ(rb->velocity(), Vec3(2, 0, 0));
  EXPECT_EQ(heard->count("enter:ball"), 1);  // reported by the step that followed the teleport
}

// ---------------------------------------------------------------------------------------------
// Triggers

TEST_F(Physics, TriggerEnterAndExitReachBothSidesOnce) {
  struct Case {
    const char* name;
    bool collider_on_child;  // the mover's collider sits below the object with its body
  };
  for (const Case& k : {Case{"collider on the body's object", false}, Case{"collider on a child", true}}) {
    SCOPED_TRACE(k.name);
    auto w = make_world();
    SceneObject* zone = box(*w, "zone", Vec3(0), Vec3(2), Body::None, true);
    auto* zone_heard = zone->add_component<Probe>();
    SceneObject* mover = w->create_object("mover");
    mover->set_position(Vec3(-5, 0, 0));
    auto* rb = mover->add_component<RigidBody>();
    rb->useGravity = false;
    auto* mover_heard = mover->add_component<Probe>();
    Probe* part_heard = nullptr;
    if (k.collider_on_child) {
      SceneObject* part = box(*w, "part", Vec3(-5, 0, 0), Vec3(1), Body::None, false, mover);
      part_heard = part->add_component<Probe>();
    } else {
      mover->add_component<BoxCollider>();
    }
    w->adopt(zone);
    w->adopt(mover);
    rb->set_velocity(Vec3(5, 0, 0));
    run(*w, 1.0);  // mover at x = 0, inside
    // The zone is told of the collider that entered, so it names the child when the collider sits
    // there. On the mover's side both the object with the body and the object with the collider
    // hear the zone.
    const std::string other = k.collider_on_child ? "part" : "mover";
    EXPECT_EQ(zone_heard->count("enter:" + other), 1);
    EXPECT_EQ(zone_heard->count("exit:" + other), 0);
    EXPECT_EQ(mover_heard->count("enter:zone"), 1);
    run(*w, 1.0);  // x = 5, out again
    EXPECT_EQ(zone_heard->count("exit:" + other), 1);
    EXPECT_EQ(mover_heard->count("exit:zone"), 1);
    // One enter and one exit in all. With the collider on a child, this also rules out a second
    // report under the name of the body's object.
    EXPECT_EQ(zone_heard->total(), 2);
    EXPECT_EQ(mover_heard->total(), 2);
    if (part_heard) {
      EXPECT_EQ(part_heard->count("enter:zone"), 1);
      EXPECT_EQ(part_heard->count("exit:zone"), 1);
    }
  }
}

TEST_F(Physics, TriggerPairsReportOnlyWhenABodyIsInvolved) {
  enum class Kind { StaticSolid, StaticTrigger, BodySolid, BodyTrigger };
  struct Case {
    const char* name;
    Kind a, b;
    bool reports;
  };
  const Case cases[] = {
      {"static trigger, static collider", Kind::StaticTrigger, Kind::StaticSolid, false},
      {"two static triggers", Kind::StaticTrigger, Kind::StaticTrigger, false},
      {"static trigger, body", Kind::StaticTrigger, Kind::BodySolid, true},
      {"static trigger, trigger on a body", Kind::StaticTrigger, Kind::BodyTrigger, true},
      {"static collider, trigger on a body", Kind::StaticSolid, Kind::BodyTrigger, true},
      {"triggers on two bodies", Kind::BodyTrigger, Kind::BodyTrigger, true},
      {"two bodies, no trigger", Kind::BodySolid, Kind::BodySolid, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = make_world();
    // Bodies are kinematic so that nothing falls or is pushed apart: the unit boxes, 0.5 apart,
    // overlap for the whole run. The probe goes on before adoption so that it is there from the
    // first step.
    auto make = [&](const char* name, Kind kind, float x) {
      const bool body = kind == Kind::BodySolid || kind == Kind::BodyTrigger;
      const bool trigger = kind == Kind::StaticTrigger || kind == Kind::BodyTrigger;
      SceneObject* o = box(*w, name, Vec3(x, 0, 0), Vec3(1), body ? Body::Kinematic : Body::None, trigger);
      Probe* p = o->add_component<Probe>();
      w->adopt(o);
      return p;
    };
    Probe* a = make("a", k.a, 0.0f);
    Probe* b = make("b", k.b, 0.5f);
    run(*w, 0.5);
    EXPECT_EQ(a->count("enter:b"), k.reports ? 1 : 0);
    EXPECT_EQ(b->count("enter:a"), k.reports ? 1 : 0);
  }
}

TEST_F(Physics, SwitchingEitherSideOffEndsThePairAndOnEntersAgain) {
  enum class Target { MoverCollider, MoverObject, ZoneCollider, ZoneObject };
  struct Case {
    const char* name;
    Target target;
    // Totals include the enter before the switch: 2 enters are the first one and the one after
    // switching back on, and 1 exit comes from switching off.
    int zone_enters, zone_exits, mover_enters, mover_exits;  // after one off/on cycle
  };
  // A side whose object is inactive has no live behaviours, so it misses the exit.
  const Case cases[] = {
      {"mover's collider disabled", Target::MoverCollider, 2, 1, 2, 1},
      {"mover's object deactivated", Target::MoverObject, 2, 1, 2, 0},
      {"zone's collider disabled", Target::ZoneCollider, 2, 1, 2, 1},
      {"zone's object deactivated", Target::ZoneObject, 2, 0, 2, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = make_world();
    SceneObject* zone = box(*w, "zone", Vec3(0), Vec3(3), Body::None, true);
    SceneObject* mover = box(*w, "mover", Vec3(0), Vec3(1), Body::Kinematic);
    auto* zone_heard = zone->add_component<Probe>();
    auto* mover_heard = mover->add_component<Probe>();
    w->adopt(zone);
    w->adopt(mover);
    auto set = [&](bool on) {
      switch (k.target) {
        case Target::MoverCollider: mover->get_component<BoxCollider>()->set_enabled(on); break;
        case Target::MoverObject: mover->set_active(on); break;
        case Target::ZoneCollider: zone->get_component<BoxCollider>()->set_enabled(on); break;
        case Target::ZoneObject: zone->set_active(on); break;
      }
    };
    run(*w, 0.2);
    ASSERT_EQ(zone_heard->count("enter:mover"), 1);
    set(false);
    // 12 frames hold about 10 physics steps, so the pair is seen to end before the target is
    // switched on again.
    run(*w, 0.2);
    set(true);
    run(*w, 0.2);
    EXPECT_EQ(zone_heard->count("enter:mover"), k.zone_enters);
    EXPECT_EQ(zone_heard->count("exit:mover"), k.zone_exits);
    EXPECT_EQ(mover_heard->count("enter:zone"), k.mover_enters);
    EXPECT_EQ(mover_heard->count("exit:zone"), k.mover_exits);
  }
}

TEST_F(Physics, OneShotTriggerThatDisablesItselfFiresOnce) {
  SceneObject* gate = box("gate", Vec3(0), Vec3(3), Body::None, true);
  auto* shot = gate->add_component<OneShot>();
  // The mover has two colliders: both enter the gate in the same step.
  SceneObject* mover = box("mover", Vec3(10, 0, 0), Vec3(1), Body::Kinematic);
  box("wing", Vec3(10.5f, 0, 0), Vec3(1), Body::None, false, mover);
  auto* mover_heard = mover->add_component<Probe>();
  wake(gate);
  wake(mover);
  // Two steps with the mover still far away let the behaviours start. Without them the enter would
  // be held back and the counts after the move would not yet be there.
  steps(2);
  mover->set_position(Vec3(0));
  steps(2);
  // Both colliders arrive in one step, but the first enter switches the gate off, so the second
  // must be dropped. The mover likewise hears a single enter.
  EXPECT_EQ(shot->fired, 1);
  EXPECT_EQ(mover_heard->count("enter:gate"), 1);
  EXPECT_EQ(mover_heard->count("exit:gate"), 1);  // the pair ended with the gate's collider
  mover->set_position(Vec3(10, 0, 0));
  steps(2);
  mover->set_position(Vec3(0));
  steps(2);
  EXPECT_EQ(shot->fired, 1);
  EXPECT_EQ(mover_heard->total(), 2);
}

TEST_F(Physics, TouchingFacesDoNotFlicker) {
  // A pad whose top face is at y = 0 and a block lowered onto it and lifted off by small gaps.
  SceneObject* pad = box("pad", Vec3(0, -0.5f, 0), Vec3(2, 1, 2), Body::None, true);
  auto* heard = pad->add_component<Probe>();
  SceneObject* block = box("block", Vec3(0, 3, 0), Vec3(1), Body::Kinematic);
  wake(pad);
  wake(block);
  steps(1);
  struct Step {
    float gap;  // block's bottom face above the pad's top face
    int enters, exits;
  };
  // The rows run in order on one pair, so each result depends on the one before. Entering needs
  // real overlap, while leaving needs a gap somewhere between 0.015 and 0.03. That is why 0.005
  // counts as in after an overlap but as out once the pair has ended.
  const Step seq[] = {
      {-0.005f, 1, 0}, {0.005f, 1, 0}, {-0.005f, 1, 0}, {0.015f, 1, 0},  // touching: stays in
      {0.03f, 1, 1},                                                     // clear of it: out
      {0.005f, 1, 1},                                                    // near is not in
      {-0.002f, 2, 1},
  };
  for (const Step& k : seq) {
    SCOPED_TRACE(k.gap);
    block->set_position(Vec3(0, 0.5f + k.gap, 0));
    steps(1);
    EXPECT_EQ(heard->count("enter:block"), k.enters);
    EXPECT_EQ(heard->count("exit:block"), k.exits);
  }
}

TEST_F(Physics, EnterWaitsForBehavioursThatHaveNotStarted) {
  steps(1);
  // Woken between frames: the next physics step comes before their on_start.
  SceneObject* zone = box("zone", Vec3(0), Vec3(2), Body::None, true);
  auto* heard = zone->add_component<Probe>();
  wake(zone);
  wake(box("mover", Vec3(0), Vec3(1), Body::Kinematic));
  steps(1);
  // The frame runs the physics step first and on_start after it, so by the end of the frame the
  // probe has started but has heard nothing. The next step delivers the enter: it was held back,
  // not lost.
  EXPECT_TRUE(heard->started());
  EXPECT_EQ(heard->total(), 0);
  steps(1);
  EXPECT_EQ(heard->count("enter:mover"), 1);
}

// ---------------------------------------------------------------------------------------------
// Contacts

TEST_F(Physics, CollisionEnterOncePerTouch) {
  SceneObject* g = ground();
  auto* ground_heard = g->add_component<Probe>();
  SceneObject* crate = box("crate", Vec3(0, 2, 0), Vec3(1), Body::Dynamic);
  auto* crate_heard = crate->add_component<Probe>();
  wake(g);
  wake(crate);
  run(3.0);  // falls, lands, rests, sleeps
  // The crate stays in contact for more than 2 s after landing, and neither resting nor falling
  // asleep may count as a new touch.
  EXPECT_EQ(crate_heard->count("hit:ground"), 1);
  EXPECT_EQ(ground_heard->count("hit:crate"), 1);
  EXPECT_EQ(crate_heard->last.collider, g->get_component<BoxCollider>());
  // The ground has no body, so the crate's side gets a null rigidbody; code that handles contacts
  // has to allow for this.
  EXPECT_EQ(crate_heard->last.rigidbody, nullptr);
  EXPECT_EQ(ground_heard->last.rigidbody, crate->get_component<RigidBody>());
  EXPECT_EQ(ground_heard->last.object, crate);

  crate->set_position(Vec3(0, 2, 0));  // lifted: a second landing is a second touch
  run(3.0);
  EXPECT_EQ(crate_heard->count("hit:ground"), 2);
  EXPECT_EQ(ground_heard->count("hit:crate"), 2);
}

// ---------------------------------------------------------------------------------------------
// Rays, the mesh collider, the step

TEST_F(Physics, RaycastHitsTheNearestSolidCollider) {
  wake(ground());
  wake(box("fog", Vec3(5, 2, 0), Vec3(4), Body::None, true));  // a trigger: rays pass through
  SceneObject* cart = world_->create_object("cart");
  cart->set_position(Vec3(0, 1, 0));
  cart->add_component<RigidBody>()->isKinematic = true;
  box("roof", Vec3(0, 1, 0), Vec3(2, 1, 2), Body::None, false, cart);
  wake(cart);
  steps(1);
  struct Case {
    const char* name;
    Vec3 from;
    const RigidBody* ignore;
    float distance;
    const char* collider;
  };
  const RigidBody* cart_body = cart->get_component<RigidBody>();
  // Distances run from y = 10 to the top faces: the roof's at 1 + 0.5 = 1.5 gives 8.5, the
  // ground's at 0 gives 10. Ignoring the cart's body must skip the roof too, although that
  // collider sits on a child object.
  const Case cases[] = {
      {"onto the cart's child collider", Vec3(0, 10, 0), nullptr, 8.5f, "roof"},
      {"past the cart it ignores", Vec3(0, 10, 0), cart_body, 10.0f, "ground"},
      {"through a trigger", Vec3(5, 10, 0), nullptr, 10.0f, "ground"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RaycastHit hit;
    // The direction is given with length 2 on purpose: the distance must come back in world units,
    // 8.5 and not 4.25.
    ASSERT_TRUE(physics().raycast(k.from, Vec3(0, -2, 0), 50.0f, hit, k.ignore));
    EXPECT_NEAR(hit.distance, k.distance, 1e-3f);
    EXPECT_NEAR(hit.point.y, k.from.y - k.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->object().name(), k.collider);
  }
  RaycastHit miss;
  EXPECT_FALSE(physics().raycast(Vec3(0, 10, 0), Vec3(0, 1, 0), 50.0f, miss));
}

TEST_F(Physics, MeshColliderTakesANewMesh) {
  Mesh low = floor_mesh(0.0f), high = floor_mesh(1.0f);
  SceneObject* g = world_->create_object("ground");
  auto* mc = g->add_component<MeshCollider>();
  mc->sharedMesh = &low;
  wake(g);
  mc->set_shared_mesh(&high);
  SceneObject* crate = box("crate", Vec3(0, 3, 0), Vec3(1), Body::Dynamic);
  wake(crate);
  run(3.0);
  // 1.5 is the new mesh's height plus half the crate. A collider still using the old mesh would
  // let it rest at 0.5.
  EXPECT_NEAR(crate->position().y, 1.5f, 0.02f);
}

// A bumpy 8 x 8 grid: the tree over it has real depth. `bump` raises one corner near the middle.
Mesh bumpy_mesh(float bump, bool inside_out) {
  Mesh m;
  for (int z = 0; z <= 8; ++z)
    for (int x = 0; x <= 8; ++x)
      m.positions.push_back(Vec3(x, 0.3f * std::sin(0.9f * x) * std::cos(0.7f * z) + (x == 4 && z == 4 ? bump : 0.0f), z));
  std::vector<std::uint32_t> tris;
  for (std::uint32_t z = 0; z < 8; ++z)
    for (std::uint32_t x = 0; x < 8; ++x) {
      // Each row has 9 vertices, so i + 9 is the same x one row further along z. The vertex at x =
      // 4, z = 4, which takes the bump, is number 40.
      const std::uint32_t i = z * 9 + x;
      for (std::uint32_t t : {i, i + 9, i + 1, i + 1, i + 9, i + 10}) tris.push_back(t);
    }
  if (inside_out)
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) std::swap(tris[i], tris[i + 1]);
  m.submeshes = {tris};
  return m;
}

// Mesh colliders with the same triangles share one tree (an inside-out copy, the same mesh
// again after the first is gone); any other triangles or scale get their own, and every
// collider is hit where its own triangles are.
TEST_F(Physics, MeshCollidersShareTreesOnlyForTheSameTriangles) {
  Mesh plain = bumpy_mesh(0.0f, false), flipped = bumpy_mesh(0.0f, true), raised = bumpy_mesh(3.0f, false);
  auto place = [this](const char* name, Mesh* mesh, float x, float scale) {
    SceneObject* o = world_->create_object(name);
    o->set_position(Vec3(x, 0, 0));
    o->set_local_scale(Vec3(scale));
    o->add_component<MeshCollider>()->sharedMesh = mesh;
    wake(o);
    return o;
  };
  // The height of the surface under (x, z), from straight above.
  auto height = [this](float x, float z) {
    RaycastHit hit;
    // A miss returns a height far below every mesh here, so comparing it with an expected surface
    // height fails.
    return physics().raycast(Vec3(x, 20, z), Vec3(0, -1, 0), 50.0f, hit) ? hit.point.y : -100.0f;
  };
  SceneObject* a = place("plain", &plain, 0.0f, 1.0f);
  SceneObject* b = place("inside out", &flipped, 20.0f, 1.0f);
  EXPECT_EQ(physics().triangle_trees().size(), 1u);
  place("raised", &raised, 40.0f, 1.0f);
  EXPECT_EQ(physics().triangle_trees().size(), 2u);
  place("larger", &plain, 60.0f, 2.0f);
  EXPECT_EQ(physics().triangle_trees().size(), 3u);
  steps(1);
  for (float x : {0.5f, 2.3f, 4.0f, 6.7f})
    for (float z : {0.5f, 3.1f, 4.0f, 7.9f}) {
      const float expect_y = 0.3f * std::sin(0.9f * x) * std::cos(0.7f * z);
      EXPECT_NEAR(height(x, z), height(20.0f + x, z), 1e-5f) << x << ", " << z;
      // The formula gives the height only at grid vertices, since the surface between them is made
      // of flat triangles. Of the points probed only (4, 4) qualifies; the others are just
      // compared between the two copies.
      if (x == std::floor(x) && z == std::floor(z)) {
        EXPECT_NEAR(height(x, z), expect_y, 1e-4f) << x << ", " << z;
      }
    }
  // A level ray through the raised corner: a tree built for the flat mesh would miss it.
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast(Vec3(30.0f, 2.0f, 4.0f), Vec3(1, 0, 0), 20.0f, hit));
  // At z = 4 the surface climbs from about -0.12 at x = 43 to about 3.13 at x = 44, so the ray at
  // y = 2 meets it near 43.65. The flat meshes stay within 0.3 of zero, far below the ray.
  EXPECT_NEAR(hit.point.x, 43.0f, 0.7f);
  EXPECT_EQ(hit.collider->object().name(), "raised");
  // At scale 2 the world point (68, 8) is the mesh's vertex (4, 4), and its height doubles along
  // with the rest.
  EXPECT_NEAR(height(60.0f + 2.0f * 4.0f, 2.0f * 4.0f), 2.0f * 0.3f * std::sin(3.6f) * std::cos(2.8f), 1e-4f);

  world_->destroy(a);
  world_->destroy(b);
  // Destroyed objects go at the end of a frame, so this step removes both users of the shared tree
  // before the mesh is placed again.
  steps(1);
  place("plain again", &plain, 0.0f, 1.0f);
  EXPECT_EQ(physics().triangle_trees().size(), 3u);
  steps(1);
  EXPECT_NEAR(height(4.0f, 4.0f), 0.3f * std::sin(3.6f) * std::cos(2.8f), 1e-4f);
}

TEST_F(Physics, FixedStepChangesAtRunTime) {
  SceneObject* o = box("stone", Vec3(0, 100, 0), Vec3(1), Body::Dynamic);
  auto* rb = o->get_component<RigidBody>();
  wake(o);
  steps(25);  // 0.5 s at 0.02 s
  world_->set_time_scale(0.2f);
  // The step shrinks with the time scale, so physics still runs about 50 steps per real second and
  // motion stays smooth. Changing the scale alone would leave only 10.
  world_->set_fixed_delta_time(0.2f * 0.02f);  // the slow-motion shot
  run(1.0);                                    // 0.2 s of game time in 0.004 s steps
  world_->set_time_scale(1.0f);
  world_->set_fixed_delta_time(0.02f);
  steps(5);  // 0.1 s
  // The middle part is 60 frames of 1/300 s of game time, 0.2 s in all, which makes 50 steps of
  // 0.004 s. Together the three parts cover 0.5 + 0.2 + 0.1 = 0.8 s, the time used for the
  // velocity below.
  EXPECT_EQ(physics().steps(), 25u + 50u + 5u);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.8f, 1e-3f);
}

TEST_F(Physics, IdenticalRunsGiveBitIdenticalPoses) {
  auto simulate = [this] {
    auto w = make_world();
    w->adopt(ground(*w));
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 6; ++i) {
      // The growing offsets and turns make the crates strike on edges and corners and topple. Such
      // contacts magnify tiny differences, so a change in the order of the work would show in the
      // final poses.
      SceneObject* o = box(*w, "crate", Vec3(0.13f * i, 1.0f + 1.1f * i, 0.07f * i), Vec3(1), Body::Dynamic);
      o->set_euler_angles(Vec3(7.0f * i, 11.0f * i, 3.0f * i));
      crates.push_back(o);
      w->adopt(o);
    }
    run(*w, 4.0);
    // The last crate starts at 1 + 1.1 * 5 = 6.5, so being below 4 shows that the pile really
    // moved.
    EXPECT_LT(crates.back()->position().y, 4.0f);  // the pile fell and settled
    std::vector<std::uint32_t> out;
    for (SceneObject* o : crates) {
      const Vec3 p = o->position();
      const Quat q = o->rotation();
      for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) out.push_back(bits(f));
    }
    return out;
  };
  const auto first = simulate();
  const auto second = simulate();
  EXPECT_EQ(first, second);
}

// ---------------------------------------------------------------------------------------------
// Lifetime

TEST_F(Physics, RemovedObjectsLeaveTheirPairsAndTeardownIsSafeInEitherOrder) {
  SceneObject* zone = box("zone", Vec3(0), Vec3(3), Body::None, true);
  auto* heard = zone->add_component<Probe>();
  SceneObject* mover = box("mover", Vec3(0), Vec3(1), Body::Kinematic);
  box("wing", Vec3(0.5f, 0, 0), Vec3(1), Body::None, false, mover);
  wake(zone);
  wake(mover);
  wake(ground());
  run(0.2);
  ASSERT_EQ(heard->count("enter:mover"), 1);
  world_->destroy(mover);  // gone at the end of the frame: no collider left to name in an exit
  run(0.2);
  EXPECT_EQ(heard->total(), 2);  // the enters of mover and wing
  EXPECT_EQ(heard->count("exit:mover"), 0);
  wake(box("second", Vec3(0), Vec3(1), Body::Kinematic));
  run(0.2);
  EXPECT_EQ(heard->count("enter:second"), 1);

  // The physics world goes first; the components outlive it and do nothing more.
  auto* crate = box("crate", Vec3(0, 3, 0), Vec3(1), Body::Dynamic);
  wake(crate);
  // The fixture tears down the other way round, with the whole world at once. From here on
  // physics() must not be called.
  world_->set_physics(nullptr);
  run(0.2);
  EXPECT_EQ(crate->position().y, 3.0f);
  // The component has to let go of its body when the physics world goes, or it would be left with
  // a dangling pointer.
  EXPECT_EQ(crate->get_component<RigidBody>()->bullet_body(), nullptr);
}

TEST_F(Physics, SteadyStepsMakeNoBulletAllocations) {
  // Static so that the allocation hook can reach it: Bullet takes plain function pointers, and a
  // lambda converts to one only if it captures nothing.
  static int allocations = 0;
  wake(ground());
  for (int i = 0; i < 4; ++i) wake(box("crate", Vec3(3.0f * i, 0.5f, 5), Vec3(1), Body::Dynamic));
  SceneObject* zone = box("zone", Vec3(0, 1, 0), Vec3(2), Body::None, true);
  zone->add_component<Probe>();
  wake(zone);
  SceneObject* shuttle = box("shuttle", Vec3(-4, 1, 0), Vec3(1), Body::Kinematic);
  wake(shuttle);
  // The shuttle goes in and out of the zone every 2 s.
  auto cycle = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      // A full swing takes 2 * pi / 0.05, about 126 frames. The shuttle overlaps the zone while
      // |x| is below 1 + 0.5 = 1.5, so each swing to 4 and back ends the pair and starts it again.
      const float x = 4.0f * std::sin(static_cast<float>(world_->frame_count()) * 0.05f);
      shuttle->set_position(Vec3(x, 1, 0));
      world_->frame(1.0 / 60.0);
    }
  };
  // A warm-up of nearly five swings lets Bullet's arrays and pools grow to the size this scene
  // needs, so that the same motion afterwards can reuse them.
  cycle(600);
  btAlignedAllocSetCustom([](std::size_t n) { ++allocations; return std::malloc(n); }, [](void* p) { std::free(p); });
  const int heard_before = zone->get_component<Probe>()->total();
  cycle(600);
  // Puts Bullet's default allocator back before the checks, so that teardown and later tests are
  // not counted.
  btAlignedAllocSetCustom(nullptr, nullptr);
  EXPECT_GT(zone->get_component<Probe>()->total(), heard_before);  // the pair kept changing
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace r20
