// Traffic and gates: yielding and braking traffic, the shared braking flag across scene loads,
// the station mover and the timed gate.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/assets.h"
#include "game/audio/playhorn.h"
#include "game/interactions/BreakONBusColision.h"
#include "game/interactions/Gate_open.h"
#include "game/interactions/_Move.h"
#include "game/interactions/avoidtrafic.h"
#include "packages/pathmover/path_mover.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

// A traffic vehicle driving along +x from `at`, with a trigger zone around it.
SceneObject* traffic(Rig& r, const std::string& name, Vec3 at) {
  // The zone is 6 deep along z, so it reaches 3 units either side of the car, and bodies parked 50
  // or more away in z stay outside it.
  SceneObject* car = r.trigger(name, "Untagged", at, Vec3(6, 4, 6));
  auto* m = car->add_component<PathMover>();
  // The target lies far ahead, so a car that stands still in a test has been stopped by its
  // braking or yielding component and not by reaching the end of its path.
  m->points = {at + Vec3(1000, 0, 0)};
  m->speed = 5.0f;
  return car;
}

// The bus is teleported in and out of the zone, so the entries and exits come from the physics
// step and not from direct calls as in the braking tests below.
TEST(InteractionsTraffic, YieldingTrafficHonksOncePerEntryWaitsAndDrivesOnAsThePlayerLeaves) {
  Rig r;
  SceneObject* horn = r.make("horn");
  auto* src = horn->add_component<AudioSource>();
  auto* h = horn->add_component<playhorn>();
  h->audio = src;
  h->impact = r.w().assets().clip("traffic_horn");
  SceneObject* car = traffic(r, "Car", Vec3(0, 0, 0));
  car->get_component<PathMover>()->speed = 1.0f;  // stays around the zone while the test runs
  auto* yield = car->add_component<avoidtrafic>();
  yield->car = car;
  SceneObject* bus = r.body("Bus", "Player", Vec3(0, 0, 50));
  for (SceneObject* o : {horn, car, bus}) r.wake(o);
  r.frames(2);
  EXPECT_TRUE(yield->walk);

  // The bus goes to where the car is now, since the car has been creeping along x since it woke.
  bus->set_position(car->position());
  r.frames(3);
  EXPECT_EQ(r.heard("traffic_horn"), 1);
  EXPECT_FALSE(yield->walk);
  // The position is taken after the car has yielded, so exact equality one second later shows that
  // it does not creep while waiting.
  const Vec3 waiting = car->position();
  r.game_seconds(1.0);
  EXPECT_EQ(car->position(), waiting);
  EXPECT_EQ(r.heard("traffic_horn"), 1);  // not while the player stays

  bus->set_position(car->position() + Vec3(0, 0, 50));
  // Stepping one frame at a time ends the loop on the very frame `walk` turns true. The mover
  // check below therefore sees that frame and not a later one; five frames is the limit for the
  // exit to be reported.
  for (int i = 0; i < 5 && !yield->walk; ++i) r.frames(1);
  ASSERT_TRUE(yield->walk);
  EXPECT_TRUE(car->get_component<PathMover>()->moving());  // on the frame the player left
  // A second entry raises the horn count from 1 to 2, which separates honking once per entry from
  // honking only once.
  bus->set_position(car->position());
  r.frames(3);
  EXPECT_EQ(r.heard("traffic_horn"), 2);
}

// Two braking cars 100 units apart, with the bus 50 units to the other side of the first. The bus
// touches neither zone, so the entries and exits come only from the tests' own `Rig::enter` and
// `Rig::exit` calls.
struct BrakeRig : Rig {
  explicit BrakeRig(LaunchSetup setup = {}) : Rig(setup) {
    a = traffic(*this, "CarA", Vec3(0, 0, 0));
    a->add_component<BreakONBusColision>();
    b = traffic(*this, "CarB", Vec3(0, 0, 100));
    b->add_component<BreakONBusColision>();
    bus = body("Bus", "Player", Vec3(0, 0, -50));
    // Objects are woken only after their components are attached and set up; the two frames then
    // let them start before a test acts.
    for (SceneObject* o : {a, b, bus}) wake(o);
    frames(2);
  }
  static bool paused(SceneObject* car) { return car->get_component<PathMover>()->paused(); }
  SceneObject *a, *b, *bus;
};

// The shared flag changes inside the enter and exit calls, before any frame runs, while the movers
// follow later: both pause on the next frame, and the car that was left resumes after a delay.
TEST(InteractionsTraffic, BrakingTrafficAllStandsAndOnlyTheLeftVehicleDrivesOnFiveSecondsLater) {
  BrakeRig r;
  Rig::enter(r.a, r.bus);
  EXPECT_TRUE(BreakONBusColision::IsCarStop);
  r.frames(1);
  EXPECT_TRUE(BrakeRig::paused(r.a));
  EXPECT_TRUE(BrakeRig::paused(r.b));  // the flag is shared
  Rig::exit(r.a, r.bus);
  EXPECT_FALSE(BreakONBusColision::IsCarStop);
  const Vec3 stood = r.a->position();
  // The two waits bracket the delay: at 4.95 s the car still stands, at 5.05 s it is released.
  r.game_seconds(4.95);
  EXPECT_EQ(r.a->position(), stood);
  r.game_seconds(0.1);
  EXPECT_FALSE(BrakeRig::paused(r.a));
  // Lifting the pause does not by itself move the car, so one more frame runs before the position
  // is compared.
  r.frames(1);
  EXPECT_GT(r.a->position().x, stood.x);
  EXPECT_TRUE(BrakeRig::paused(r.b));  // waits for the player to pass through its own volume
}

// Counted from the exit, the re-entry comes at 2.0 s and the resume is still due at 5.0 s. The
// waits reach 4.9 s, and the frame loop then steps across the due time.
TEST(InteractionsTraffic, ThePendingResumeFiresEvenAfterAReEntryAndTheNextFramePausesAgain) {
  BrakeRig r;
  Rig::enter(r.a, r.bus);
  r.frames(1);
  Rig::exit(r.a, r.bus);
  r.game_seconds(2.0);
  Rig::enter(r.a, r.bus);
  r.game_seconds(2.9);
  bool resumed = false;
  // The release is undone a frame later, so a single check after a longer wait would miss it. Each
  // frame is sampled and `resumed` remembers if the car was ever unpaused.
  for (int i = 0; i < 20; ++i) {
    r.frames(1);
    resumed = resumed || !BrakeRig::paused(r.a);
  }
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(BrakeRig::paused(r.a));
  EXPECT_TRUE(BreakONBusColision::IsCarStop);
}

TEST(InteractionsTraffic, ABrakingVehicleWokenWhileThePlayerIsInsideAnotherVolumeStillStands) {
  BrakeRig r;
  SceneObject* late = traffic(r, "CarLate", Vec3(0, 0, 200));
  late->add_component<BreakONBusColision>();
  // The car is switched off before it is woken, so it first becomes active after the flag has been
  // set. It must pick up the flag as it stands, and its own start must not clear it.
  late->set_active(false);
  r.wake(late);
  Rig::enter(r.a, r.bus);
  r.frames(1);
  late->set_active(true);
  r.frames(2);
  EXPECT_TRUE(BreakONBusColision::IsCarStop);
  EXPECT_TRUE(BrakeRig::paused(late));
}

// Two scenes of braking traffic (and a wheel): a level left with the player inside a volume.
class SceneLoads {
 public:
  // Scene A has a car and the bus, B a car and a wheel, C only a wheel. With no bus in B or C, no
  // exit can be reported there to clear the flag.
  SceneLoads() : dir_(temp_dir("brake-assets")) {
    const char* car = R"({"name": "Car", "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [6, 4, 6]},
        {"type": "PathMover", "points": [[1000, 0, 0]], "speed": 5},
        {"type": "BreakONBusColision"}]})";
    const char* wheel = R"({"name": "Wheel", "components": [{"type": "TyreRotation"}]})";
    const char* bus = R"({"name": "Bus", "tag": "Player", "position": [0, 0, -50], "components": [
        {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"}]})";
    write("scenes/a.json", std::string(R"({"objects": [)") + car + "," + bus + "]}");
    write("scenes/b.json", std::string(R"({"objects": [)") + car + "," + wheel + "]}");
    write("scenes/c.json", std::string(R"({"objects": [)") + wheel + "]}");
    LaunchSetup setup;
    setup.assets = dir_;
    rig = std::make_unique<Rig>(setup);
    rig->w().set_scene_map({{0, "A", "scenes/a.json"}, {1, "B", "scenes/b.json"}, {2, "C", "scenes/c.json"}});
  }
  // The rig is destroyed before its asset directory is deleted; left to the members' own
  // destruction, it would outlive the files.
  ~SceneLoads() {
    rig.reset();
    std::filesystem::remove_all(dir_);
  }
  // Loads scene A and leaves the player inside its braking volume.
  void leave_inside() {
    // The frames let the scene load before its objects are looked up by name.
    rig->w().load_scene(0);
    rig->frames(2);
    Rig::enter(rig->w().find("Car"), rig->w().find("Bus"));
    rig->frames(1);
    ASSERT_TRUE(BreakONBusColision::IsCarStop);
  }
  std::unique_ptr<Rig> rig;

 private:
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before any scene is loaded from it.
  void write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel) << text;
  }
  std::filesystem::path dir_;
};

// The flag is static and outlives scene A, so it has to be cleared on the way into B, where both
// the car and the wheel must move.
TEST(InteractionsTraffic, ALevelLeftInsideABrakingVolumeDoesNotHoldTheNextScenesTraffic) {
  SceneLoads s;
  s.leave_inside();
  s.rig->w().load_scene(1);
  s.rig->frames(3);
  SceneObject* car = s.rig->w().find("Car");
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(BreakONBusColision::IsCarStop);
  EXPECT_FALSE(car->get_component<PathMover>()->paused());
  EXPECT_GT(car->position().x, 0.0f);
  const Quat before = s.rig->w().find("Wheel")->rotation();
  s.rig->frames(1);
  EXPECT_NE(s.rig->w().find("Wheel")->rotation(), before);
}

// Scene C has no `BreakONBusColision` whose start could reset the flag, yet the wheel must still
// turn.
TEST(InteractionsTraffic, WheelsTurnInANextSceneWithoutBrakingTraffic) {
  SceneLoads s;
  s.leave_inside();
  s.rig->w().load_scene(2);
  s.rig->frames(2);
  const Quat before = s.rig->w().find("Wheel")->rotation();
  s.rig->frames(1);
  EXPECT_NE(s.rig->w().find("Wheel")->rotation(), before);
}

TEST(InteractionsTraffic, StationMoverWithOneStationApproachesItAndStays) {
  Rig r;
  SceneObject* o = r.make("Mover");
  auto* m = o->add_component<_Move>();
  m->points = {Vec3(10, 0, 0)};
  m->orients = {Vec3(0, 90, 0)};
  m->accuracy = 0.01f;
  r.wake(o);
  r.frames(1);  // starts, then its first step
  EXPECT_NEAR(o->position().x, 0.1f, 1e-4f);  // 1 % of the way per frame
  r.frames(1);
  EXPECT_NEAR(o->position().x, 0.1f + 0.099f, 1e-4f);
  // The remaining distance shrinks by a factor of 0.99 per frame, so after about 1000 frames
  // roughly 0.0004 of the 10 units is left, inside the tolerance.
  r.frames(1000);
  EXPECT_NEAR(o->position().x, 10.0f, 1e-3f);
  EXPECT_EQ(m->indexp, 0);
  EXPECT_NEAR(o->euler_angles().y, 90.0f, 0.1f);
  r.w().set_time_scale(0.0f);  // per frame, not per second: game time does not matter
  o->set_position(Vec3(0));
  r.frames(1);
  EXPECT_NEAR(o->position().x, 0.1f, 1e-4f);
  // A new orientation for the station is turned to, not the one it turned to before.
  m->orients = {Vec3(0, 180, 0)};
  r.frames(2000);
  // A yaw of 180 degrees turns forward to -z. Checking the direction avoids an angle that could
  // read back as 180 or -180.
  EXPECT_NEAR(o->forward().z, -1.0f, 1e-3f);
}

TEST(InteractionsTraffic, StationMoverWithThreeStationsRunsThroughThemInTurn) {
  Rig r;
  SceneObject* o = r.make("Mover", "Untagged", Vec3(0, 0, -20));
  auto* m = o->add_component<_Move>();
  m->points = {Vec3(0, 0, 0), Vec3(20, 0, 0), Vec3(20, 0, 20)};
  m->orients = {Vec3(0, 0, 0), Vec3(0, 90, 0), Vec3(0, 180, 0), Vec3(0, 270, 0)};
  m->accuracy = 1.0f;
  r.wake(o);
  std::vector<int> visited;
  // The frame limit ends the loop if the mover gets stuck, and the short list then fails the
  // comparison below.
  for (int i = 0; i < 3000 && visited.size() < 6; ++i) {
    r.frames(1);
    // Until something is recorded, the starting index 0 is the baseline, so the first entry is the
    // change to station 1.
    if (visited.empty() ? m->indexp != 0 : m->indexp != visited.back()) {
      visited.push_back(m->indexp);
      // After station 2 both indices must return to 0. An orientation index wrapping on its own
      // count would go to 3 here.
      EXPECT_EQ(m->indexo, m->indexp);  // wraps with the stations, not the four orientations
      EXPECT_EQ(m->targetPos, m->points[static_cast<std::size_t>(m->indexp)]);
    }
  }
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 0, 1, 2, 0}));
  EXPECT_FALSE(m->V3Equal(Vec3(0), Vec3(1, 0, 0)));  // strictly less than the threshold
  EXPECT_TRUE(m->V3Equal(Vec3(0), Vec3(0.9f, 0, 0)));
}

// Entries at 0 s and 5 s start separate timers ending at 8 s and 13 s. The checks at 7.95 s and
// 8.05 s show that the second entry does not extend the first.
TEST(InteractionsTraffic, AGateEnteredTwiceFiveSecondsApartClosesEightSecondsAfterTheFirst) {
  Rig r;
  SceneObject* gate = r.trigger("Gate", "Untagged", Vec3(0));
  auto* anim = gate->add_component<Animator>();
  gate->add_component<Gate_open>()->anim = anim;
  SceneObject* bus = r.body("Bus", "Player", Vec3(0, 0, 50));
  SceneObject* other = r.body("Cart", "Untagged", Vec3(0, 0, 80));
  for (SceneObject* o : {gate, bus, other}) r.wake(o);
  r.frames(1);
  // The untagged cart goes first, while the gate is still closed, so a gate opened by any body
  // would show up here.
  Rig::enter(gate, other);
  EXPECT_FALSE(anim->GetBool("open"));
  Rig::enter(gate, bus);
  EXPECT_TRUE(anim->GetBool("open"));
  r.game_seconds(5.0);
  Rig::enter(gate, bus);
  r.game_seconds(2.95);
  EXPECT_TRUE(anim->GetBool("open"));
  r.game_seconds(0.1);
  EXPECT_FALSE(anim->GetBool("open"));
  r.game_seconds(5.0);  // past the second entry's end: it closes a closed gate
  EXPECT_FALSE(anim->GetBool("open"));
  // At 13.05 s both timers have run out, so no sequence may be left running.
  EXPECT_EQ(r.w().running_sequences(), 0u);
}

}  // namespace
}  // namespace r20::test
