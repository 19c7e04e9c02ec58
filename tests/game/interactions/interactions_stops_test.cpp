// Bus stops and doors: the pick-up stops with their hand-backs, the drop-off stop, the doors.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/components.h"
#include "engine/scene/assets.h"
#include "engine/ui/widgets.h"
#include "game/interactions/DoorOpener.h"
#include "game/interactions/Door_Animation.h"
#include "game/interactions/Doors.h"
#include "game/interactions/PickPessenger2.h"
#include "game/interactions/StartPick2.h"
#include "game/interactions/droppassangers.h"
#include "game/interactions/pickpassanger.h"
#include "game/interactions/startdrvafterpick.h"
#include "packages/pathmover/path_mover.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

// A bus at a stop, the two cameras, and the stop's walking figures.
struct StopRig : Rig {
  // The driving camera starts enabled and the stop camera disabled, so stop_view() is false until
  // a stop has switched both.
  StopRig() {
    bus = body("Bus", "Player", Vec3(0, 0, 0));
    main_cam = make("DriveCamera", "MainCamera");
    main_cam->add_component<Camera>();
    stop_cam = make("StopCamera", "dummycam");
    stop_cam->add_component<Camera>()->set_enabled(false);
    for (SceneObject* o : {bus, main_cam, stop_cam}) wake(o);
  }
  // A figure standing `walk` metres from the bus, mover and animator disabled.
  SceneObject* figure(const std::string& tag, float walk) {
    SceneObject* f = make("Figure", tag, Vec3(walk, 0, 0));
    auto* m = f->add_component<PathMover>();
    // The path is the single point where the bus stands, so at 2 m/s the walk lasts half as many
    // seconds as it has metres: 4 m takes 2 s, 1 m takes 0.5 s.
    m->points = {Vec3(0, 0, 0)};
    m->speed = 2.0f;
    m->set_enabled(false);
    f->add_component<Animator>()->set_enabled(false);
    wake(f);
    return f;
  }
  // The end of `f`'s walk calls `op` of `script`.
  void bind_path_end(SceneObject* f, Component& script, const char* op) {
    ClickBinding b;
    b.target_object = &script.object();
    b.target = &script;
    // The operation is looked up by name in the registered type of the script, so a method that is
    // not registered under that name cannot be bound here.
    b.op = w().registry().of(script)->op(op);
    f->get_component<PathMover>()->onPathEnd.push_back(b);
  }
  template <class T>
  T* stop(SceneObject** out = nullptr) {
    // The trigger lies over the bus at the origin, so the contact is reported within the next few
    // frames. Figures that should walk have to be woken before those frames run; one made later is
    // left standing.
    SceneObject* s = trigger("Stop", "Untagged", Vec3(0, 0, 0));
    T* t = s->add_component<T>();
    wake(s);
    if (out) *out = s;
    return t;
  }
  bool kinematic() { return bus->get_component<RigidBody>()->is_kinematic(); }
  // Needs both halves, the stop camera on and the main camera off. A false result therefore does
  // not prove that the main camera is back, which is why tests check that camera separately.
  bool stop_view() {
    return stop_cam->get_component<Camera>()->enabled() && !main_cam->get_component<Camera>()->enabled();
  }
  // Both parts must run: a figure that slides without its animation, or animates on the spot, does
  // not count as walking.
  static bool walking(SceneObject* f) {
    return f->get_component<PathMover>()->enabled() && f->get_component<Animator>()->enabled();
  }
  // Three passenger models, hidden for a pick-up, which has to reveal them, and visible for a
  // drop-off, which has to hide them.
  std::vector<SceneObject*> seated(bool active) {
    std::vector<SceneObject*> v;
    for (int i = 0; i < 3; ++i) {
      v.push_back(make("Seated" + std::to_string(i), "Untagged", Vec3(0), nullptr, active));
      wake(v.back());
    }
    return v;
  }

  SceneObject *bus, *main_cam, *stop_cam;
};

TEST(InteractionsStops, PickUpFreezesCutsWalksAndTheWalksEndHandsBackWithTheFade) {
  StopRig r;
  SceneObject* near = r.figure("pickpassangers", 2.0f);
  SceneObject* far = r.figure("pickpassangers", 4.0f);
  SceneObject* fade = r.make("Fade", "Untagged", Vec3(0), nullptr, false);
  r.wake(fade);
  const auto models = r.seated(false);
  SceneObject* hand = r.make("HandBack");
  auto* back = hand->add_component<startdrvafterpick>();
  back->fade = fade;
  back->models.assign(models.begin(), models.end());
  r.wake(hand);
  // The near figure arrives after 1 s and the far one after 2 s. With the hand-back bound to the
  // far one alone, the first arrival must not free the bus.
  r.bind_path_end(far, *back, "picked");  // the last one to arrive
  SceneObject* stop_obj = nullptr;
  // Made last, when the figures, the hand-back and the binding are in place, because waking it
  // lets the contact start the walks.
  r.stop<pickpassanger>(&stop_obj);
  r.frames(3);  // the physics step reports the bus standing in the stop
  EXPECT_TRUE(r.kinematic());
  EXPECT_TRUE(r.stop_view());
  EXPECT_TRUE(StopRig::walking(near));
  EXPECT_TRUE(StopRig::walking(far));
  EXPECT_FALSE(stop_obj->active_self());

  // With the three frames already run this is still short of 2 s, though the near figure's 1 s is
  // long past.
  r.game_seconds(1.8);  // the far figure needs 2 s
  EXPECT_TRUE(far->active_self());
  EXPECT_TRUE(r.kinematic());
  // Stops on the frame in which the far figure disappears, so the checks below see the state right
  // at the hand-back and the fade is timed from there.
  for (int i = 0; i < 60 && far->active_self(); ++i) r.frames(1);  // the frame the walk ends
  EXPECT_FALSE(near->active_self());
  EXPECT_FALSE(far->active_self());
  EXPECT_FALSE(far->get_component<Animator>()->enabled());
  EXPECT_FALSE(r.kinematic());
  EXPECT_FALSE(r.stop_view());
  EXPECT_TRUE(r.main_cam->get_component<Camera>()->enabled());
  EXPECT_TRUE(fade->active_self());
  // The passengers stay hidden behind the fade. They appear when it ends, which the two waits
  // below place between 2.9 and 3.1 s after the hand-back.
  EXPECT_FALSE(models[0]->active_self());
  r.game_seconds(2.9);
  EXPECT_TRUE(fade->active_self());
  r.game_seconds(0.2);
  EXPECT_FALSE(fade->active_self());
  for (SceneObject* m : models) EXPECT_TRUE(m->active_self());
}

TEST(InteractionsStops, AStopWithNobodyWaitingStillFreezesAndAHandBackWithNobodyLeavesTheBusFrozen) {
  StopRig r;
  SceneObject* fade = r.make("Fade", "Untagged", Vec3(0), nullptr, false);
  r.wake(fade);
  SceneObject* stop_obj = nullptr;
  r.stop<pickpassanger>(&stop_obj);
  r.frames(4);
  EXPECT_TRUE(r.kinematic());
  EXPECT_TRUE(r.stop_view());
  EXPECT_FALSE(stop_obj->active_self());
  SceneObject* hand = r.make("HandBack");
  auto* back = hand->add_component<startdrvafterpick>();
  back->fade = fade;
  r.wake(hand);
  // Without a figure there is no walk whose end could call this, so the test calls it directly.
  back->picked();
  EXPECT_TRUE(r.kinematic());  // released once per figure, and there is none
  EXPECT_FALSE(r.stop_view());
  EXPECT_TRUE(fade->active_self());
  // The fade does not depend on the figures: it still ends 3 s after picked().
  r.game_seconds(3.05);
  EXPECT_FALSE(fade->active_self());
}

TEST(InteractionsStops, ASpentStopTriggersNothing) {
  StopRig r;
  SceneObject* stop_obj = nullptr;
  r.stop<pickpassanger>(&stop_obj);
  r.frames(4);
  ASSERT_TRUE(r.kinematic());
  // Undoes by hand what the stop did to the body and the main camera, so a second trigger would
  // show as a change in either.
  r.bus->get_component<RigidBody>()->set_kinematic(false);
  r.main_cam->get_component<Camera>()->set_enabled(true);
  // Twenty metres is well outside the 4 m trigger, so coming back would be a new contact if the
  // stop were still active.
  r.bus->set_position(Vec3(20, 0, 0));
  r.frames(3);
  r.bus->set_position(Vec3(0, 0, 0));
  r.frames(3);
  EXPECT_FALSE(r.kinematic());
  EXPECT_TRUE(r.main_cam->get_component<Camera>()->enabled());
}

TEST(InteractionsStops, PickUpWithDoorOpensTheDoorAndItsHandBackHasNoFade) {
  StopRig r;
  SceneObject* fig = r.figure("pickpassangers2", 1.0f);
  // It stands at the same distance and differs in its tag, so a stop that picked figures by
  // nearness would set it walking too.
  SceneObject* other = r.figure("pickpassangers", 1.0f);  // another stop's figure stays
  SceneObject* door = r.make("Door", "door3");
  door->add_component<Animator>()->set_enabled(false);
  r.wake(door);
  SceneObject* hand = r.make("HandBack");
  auto* back = hand->add_component<StartPick2>();
  r.wake(hand);
  r.bind_path_end(fig, *back, "picked");
  r.stop<PickPessenger2>();
  r.frames(4);
  EXPECT_TRUE(r.kinematic());
  EXPECT_TRUE(r.stop_view());
  EXPECT_TRUE(door->get_component<Animator>()->enabled());
  EXPECT_TRUE(StopRig::walking(fig));
  EXPECT_FALSE(StopRig::walking(other));
  // The 1 m walk takes 0.5 s, so by now the figure has arrived and the bound picked() has run.
  r.game_seconds(0.6);
  EXPECT_FALSE(fig->active_self());
  EXPECT_TRUE(other->active_self());
  EXPECT_FALSE(r.kinematic());
  EXPECT_FALSE(r.stop_view());
  // Nothing is left waiting here, unlike startdrvafterpick, whose fade runs on for 3 s after the
  // hand-back.
  EXPECT_EQ(r.w().running_sequences(), 0u);
}

TEST(InteractionsStops, DropOffFreezesAndThreeSecondsLaterTheSeatedPassengersWalkOut) {
  StopRig r;
  SceneObject* walker = r.figure("droppassanger", 3.0f);
  SceneObject* body = r.make("WalkerBody", "dropmesh");
  // The mesh is a separate object that starts invisible; the drop-off has to show it when the
  // walker sets off.
  body->add_component<SkinnedMeshRenderer>()->set_enabled(false);
  r.wake(body);
  const auto models = r.seated(true);
  // Fifty metres keeps the bus out of this trigger, so the sequences counted below come from the
  // two enter() calls alone.
  SceneObject* stop_obj = r.trigger("DropStop", "Untagged", Vec3(50, 0, 0));  // reported by hand
  auto* chime = stop_obj->add_component<AudioSource>();
  chime->clip = r.w().assets().clip("bus_stop_chime");
  chime->playOnAwake = true;
  // Disabled, the source stays silent on waking in spite of playOnAwake, so a chime heard later
  // comes from the contact.
  chime->set_enabled(false);
  auto* drop = stop_obj->add_component<droppassangers>();
  drop->models.assign(models.begin(), models.end());
  r.wake(stop_obj);
  r.frames(2);
  StopRig::enter(stop_obj, r.bus);
  StopRig::enter(stop_obj, r.bus);  // two entries at the same moment: two sequences
  EXPECT_EQ(r.w().running_sequences(), 2u);
  EXPECT_TRUE(chime->is_playing());
  EXPECT_EQ(drop->OtherCollider.get(), r.bus->get_component<Collider>());
  EXPECT_TRUE(r.kinematic());
  EXPECT_TRUE(r.stop_view());
  // The 3 s delay is checked from both sides: at 2.95 s the passengers still sit and the walker
  // stands, at 3.05 s they have changed places.
  r.game_seconds(2.95);
  EXPECT_TRUE(models[0]->active_self());
  EXPECT_FALSE(StopRig::walking(walker));
  r.game_seconds(0.1);
  for (SceneObject* m : models) EXPECT_FALSE(m->active_self());
  EXPECT_TRUE(StopRig::walking(walker));
  EXPECT_TRUE(body->get_component<SkinnedMeshRenderer>()->enabled());
  EXPECT_FALSE(stop_obj->active_self());
  EXPECT_EQ(r.w().running_sequences(), 0u);  // the second was cancelled with the stop
  EXPECT_TRUE(r.kinematic());                // the drop-off gives nothing back
  EXPECT_TRUE(r.stop_view());
}

// The animator state expected once a body with this tag has entered the door, and again once it
// has left. Where both are the same, leaving did not close the door.
struct DoorCase {
  const char* tag;
  const char* after_enter;
  const char* after_exit;
};

TEST(InteractionsStops, DoorsOpenForAnyBodyButCloseOnlyAfterAPlayerFigure) {
  // The first two tags differ only in the case of one letter and give different results on
  // leaving, so a change to how tags are compared would show here.
  const DoorCase cases[] = {{"player", "Door22", "door22close"}, {"Player", "Door22", "Door22"},
                            {"Untagged", "Door22", "Door22"}};
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(c.tag);
    Rig r;
    SceneObject* door = r.trigger("Door", "Untagged", Vec3(0));
    auto* anim = door->add_component<Animator>();
    anim->defaultState = "closed";
    auto* doors = door->add_component<Doors>();
    doors->animater = anim;
    SceneObject* walker = r.body("Walker", c.tag, Vec3(30, 0, 0));
    r.wake(door);
    r.wake(walker);
    r.frames(2);
    // The walker is moved in and out instead of being reported by hand, so both the entry and the
    // exit come from physics. The frames after each move give it the steps to notice.
    walker->set_position(Vec3(0));
    r.frames(3);
    EXPECT_EQ(anim->current_state(), c.after_enter);
    walker->set_position(Vec3(30, 0, 0));
    r.frames(3);
    EXPECT_EQ(anim->current_state(), c.after_exit);
    // The flag is false even in the cases where the door was left open, so it cannot be read as
    // the door's state.
    EXPECT_FALSE(doors->opendoor);
  }
}

TEST(InteractionsStops, DoorOpenerOpensForThePlayerAndDoorAnimationNeverActs) {
  Rig r;
  SceneObject* door = r.trigger("Door", "Untagged", Vec3(0));
  auto* anim = door->add_component<Animator>();
  anim->defaultState = "shut";
  door->add_component<DoorOpener>();
  SceneObject* old_door = r.trigger("OldDoor", "Untagged", Vec3(0));
  auto* old_anim = old_door->add_component<Animator>();
  old_anim->defaultState = "shut";
  old_door->add_component<Door_Animation>()->anim = old_anim;
  SceneObject* figure = r.body("Figure", "Pick_Pessenger", Vec3(30, 0, 0));
  SceneObject* bus = r.body("Bus", "Player", Vec3(60, 0, 0));
  for (SceneObject* o : {door, old_door, figure, bus}) r.wake(o);
  r.frames(1);
  // The figure has to come first, while the door is still shut: after the player has opened it,
  // the state could not show that the figure had no effect.
  Rig::enter(door, figure);
  EXPECT_EQ(anim->current_state(), "shut");
  Rig::enter(door, bus);
  EXPECT_EQ(anim->current_state(), "DoorOpening");
  Rig::enter(old_door, figure);
  Rig::enter(old_door, bus);
  EXPECT_EQ(old_anim->current_state(), "shut");
  EXPECT_TRUE(old_anim->enabled());
}

// A bus that drives into a stop at speed stands still once handed back, with either hand-back;
// before, the freeze kept its 13 m/s and gave it back, so it drove off with no key held.
TEST(InteractionsStops, TheBusHandedBackAfterAStopItEnteredAtSpeedStartsFromRest) {
  for (const bool with_door : {false, true}) {
    SCOPED_TRACE(with_door ? "StartPick2" : "startdrvafterpick");
    StopRig r;
    RigidBody& rb = *r.bus->get_component<RigidBody>();
    rb.set_velocity(Vec3(13, 0, 0));
    if (with_door) r.stop<PickPessenger2>();
    else r.stop<pickpassanger>();
    r.frames(3);  // the physics step reports the bus in the stop
    ASSERT_TRUE(r.kinematic());
    // startdrvafterpick frees the body once per figure, so one must be present. Made after the
    // stop has triggered, it is not set walking, and picked() is called by hand below.
    r.figure(with_door ? "pickpassangers2" : "pickpassangers", 1.0f);
    SceneObject* hand = r.make("HandBack");
    // The fade is a child of the hand-back, so waking the hand-back takes it along; StartPick2 has
    // none to set.
    if (with_door) hand->add_component<StartPick2>();
    else hand->add_component<startdrvafterpick>()->fade = r.make("Fade", "Untagged", Vec3(0), hand, false);
    r.wake(hand);
    r.game_seconds(0.5);
    if (with_door) hand->get_component<StartPick2>()->picked();
    else hand->get_component<startdrvafterpick>()->picked();
    ASSERT_FALSE(r.kinematic());
    // The place of release is the reference for both checks. At 13 m/s a single 0.02 s physics
    // step would move the bus 0.26 m, far over the 1 mm allowed.
    const Vec3 at = r.bus->position();
    r.frames(1);  // the first free step
    EXPECT_LT(glm::length(rb.velocity()), 1e-3f);
    EXPECT_LT(glm::length(rb.angular_velocity()), 1e-3f);
    EXPECT_LT(glm::length(r.bus->position() - at), 1e-3f);
    r.game_seconds(1.0);
    EXPECT_LT(glm::length(r.bus->position() - at), 1e-3f);
  }
}

}  // namespace
}  // namespace r20::test
