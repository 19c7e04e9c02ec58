// Stunt props and bike hazards: hitters and their slow-motion shot, the falling prop, the
// knock-down box, the track contact and the ramp's jump cut scene.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/components.h"
#include "engine/scene/assets.h"
#include "game/interactions/Bike_Collides.h"
#include "game/interactions/HitterInteractable.h"
#include "game/interactions/SpeedUpBike.h"
#include "game/interactions/boxhit.h"
#include "game/interactions/hitbox.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

// Exercises each stunt script on objects wired in code and reads the outcome from velocities,
// active flags, cameras and the world's time scale. HitterRig and BoxRig connect one script to its
// objects and run a frame; a test then either moves a body into the trigger, so that physics
// reports it, or calls Rig::enter to choose the exact moment. The time scale is shared by the
// slow-motion shots and the failure steps, and delays run in game time, so a change of scale also
// stretches or stops whatever is still waiting.
void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_LT(glm::length(a - b), eps) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                     << b.y << ", " << b.z << ")";
}

struct HitterRig : Rig {
  HitterRig() {
    cam1 = make("GameCamera");
    cam1->add_component<Camera>();
    cam2 = make("CloseUp", "Untagged", Vec3(0), nullptr, false);
    cam2->add_component<Camera>()->set_enabled(false);
    blur = make("Blur", "Untagged", Vec3(0), nullptr, false);
    prop = trigger("Hitter", "Untagged", Vec3(0, 0, 0), Vec3(2.0f));
    hit = prop->add_component<HitterInteractable>();
    hit->Cam1 = cam1;
    hit->Cam2 = cam2;
    hit->blur = blur;
    // The two forces differ in size, so a result with the horizontal and vertical parts swapped
    // would not pass.
    hit->horizontalForce = 8.0f;
    hit->verticalForce = 3.0f;
    auto* s = prop->add_component<AudioSource>();
    s->clip = w().assets().clip("hit");
    hit->sound = s;
    SceneObject* fx = make("HitEffect", "Untagged", Vec3(0), prop);
    auto* p = fx->add_component<ParticleSystem>();
    // Silent on waking, so an effect seen playing later comes from a fling.
    p->playOnAwake = false;
    hit->hitEffect = p;
    // Forty metres from the 2 m trigger, so no shot starts until a test brings the bus in or
    // reports it.
    bus = body("Bus", "Player", Vec3(0, 0, 40));
    for (SceneObject* o : {cam1, cam2, blur, prop, bus}) wake(o);
    frames(1);
  }
  RigidBody& rb() { return *bus->get_component<RigidBody>(); }
  // This and normal_view() are not opposites. Each asks for its complete set of scale, cameras and
  // blur, so a switch carried out halfway makes both false.
  bool slow_shot() {
    return w().time_scale() == 0.2f && cam2->active_self() && cam2->get_component<Camera>()->enabled() &&
           blur->active_self() && !cam1->get_component<Camera>()->enabled();
  }
  bool normal_view() {
    return w().time_scale() == 1.0f && !cam2->active_self() && !blur->active_self() &&
           cam1->get_component<Camera>()->enabled();
  }
  SceneObject *cam1, *cam2, *blur, *prop, *bus;
  HitterInteractable* hit;
};

struct FlingCase {
  Force force;
  Vec3 velocity;  // h = 8, v = 3; the body turned 90 degrees about y
};

TEST(InteractionsStunts, EachFlingDirectionReplacesTheVelocity) {
  // Turned 90 degrees about y, the body's own forward axis points along world x, so
  // CurrentDirection gives (8, 3, 0) while the named directions keep to the world axes. The value
  // 9 matches no direction and must leave the velocity alone.
  const FlingCase cases[] = {
      {Force::Forward, Vec3(0, 3, 8)},  {Force::Backward, Vec3(0, 3, -8)},
      {Force::Up, Vec3(0, 3, 8)},       {Force::Left, Vec3(-8, 3, 0)},
      {Force::Right, Vec3(8, 3, 0)},    {Force::CurrentDirection, Vec3(8, 3, 0)},  // its own axes
      {static_cast<Force>(9), Vec3(1, 2, 3)},                                       // unchanged
  };
  for (const FlingCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.force));
    HitterRig r;
    r.bus->set_euler_angles(Vec3(0, 90, 0));
    // With no component at zero, replacing can be told from adding: Forward must give (0, 3, 8),
    // where adding would give (1, 5, 11).
    r.rb().set_velocity(Vec3(1, 2, 3));
    r.hit->forceType = c.force;
    r.hit->ApplyInteractableConstraints(r.rb());
    expect_near(r.rb().velocity(), c.velocity);
  }
}

TEST(InteractionsStunts, UpFlingsExactlyLikeForward) {
  HitterRig r;
  r.rb().set_velocity(Vec3(5, 5, 5));
  r.hit->forceType = Force::Up;
  r.hit->ApplyInteractableConstraints(r.rb());
  const Vec3 up = r.rb().velocity();
  // Back to the same start as the first fling, so the two results can be compared exactly, without
  // a tolerance.
  r.rb().set_velocity(Vec3(5, 5, 5));
  r.hit->forceType = Force::Forward;
  r.hit->ApplyInteractableConstraints(r.rb());
  EXPECT_EQ(up, r.rb().velocity());
}

TEST(InteractionsStunts, ASleepingBodyIsNotFlungAndNothingPlays) {
  HitterRig r;
  // The ground's top is at -10.5 + 0.5 = -10 and the crate's underside at -9.5 - 0.5 = -10, so the
  // crate starts at rest on it and can fall asleep. Both lie well below the hitter's trigger.
  SceneObject* ground = r.make("Ground", "Untagged", Vec3(0, -10.5f, 0));
  ground->add_component<BoxCollider>()->size = Vec3(50, 1, 50);
  SceneObject* crate = r.body("Crate", "Untagged", Vec3(0, -9.5f, 0));
  crate->get_component<RigidBody>()->useGravity = true;
  r.wake(ground);
  r.wake(crate);
  RigidBody& rb = *crate->get_component<RigidBody>();
  // The physics decides when the crate falls asleep, so the test waits for it with a limit instead
  // of counting on a fixed frame.
  for (int i = 0; i < 1200 && !rb.is_sleeping(); ++i) r.frames(1);
  ASSERT_TRUE(rb.is_sleeping());
  r.hit->ApplyInteractableConstraints(rb);
  EXPECT_LT(glm::length(rb.velocity()), 0.01f);
  EXPECT_FALSE(r.hit->hitEffect->is_playing());
  EXPECT_FALSE(r.hit->sound->is_playing());
  rb.wake_up();  // the same body awake is flung, with its effect and sound
  r.hit->ApplyInteractableConstraints(rb);
  expect_near(rb.velocity(), Vec3(0, 3, 8));
  EXPECT_TRUE(r.hit->hitEffect->is_playing());
  EXPECT_TRUE(r.hit->sound->is_playing());
  // The effect hangs under the hitter at the origin, so it matches the crate, about 9.5 m lower,
  // only if the fling moved it there.
  expect_near(r.hit->hitEffect->object().position(), crate->position());
}

TEST(InteractionsStunts, ThePlayerEnteringAHitterIsFlungAndGetsTheSlowMotionShot) {
  HitterRig r;
  // Here the entry comes from physics, so the fling and the shot are both started by the script's
  // own trigger handling.
  r.bus->set_position(Vec3(0));
  r.frames(2);
  EXPECT_GT(r.rb().velocity().z, 7.0f);
  EXPECT_TRUE(r.normal_view());
  // The shot begins 0.4 s after the entry. This wait and the two frames before it stay just short
  // of that, and the next 0.1 s goes past it.
  r.game_seconds(0.35);
  EXPECT_TRUE(r.normal_view());
  r.game_seconds(0.1);
  EXPECT_TRUE(r.slow_shot());
  // The physics step shrinks with the time scale, 0.2 * 0.02 = 0.004 s, so the number of steps per
  // real second stays the same during the shot.
  EXPECT_FLOAT_EQ(r.w().fixed_delta_time(), 0.2f * 0.02f);
  r.l.seconds(2.3);  // 0.46 s of game time: about 0.94 s since the entry
  EXPECT_TRUE(r.slow_shot());
  // At scale 0.2 this adds 0.1 s of game time, which brings the total to about 1.04 s, past the
  // shot's end at 1.0 s.
  r.l.seconds(0.5);
  EXPECT_TRUE(r.normal_view());
  EXPECT_FLOAT_EQ(r.w().fixed_delta_time(), 0.02f);
}

TEST(InteractionsStunts, OverlappingShotsAreNotCoordinatedAndTheLastStepDecides) {
  HitterRig r;
  Rig::enter(r.prop, r.bus);      // shot A: slow at 0.4, back at 1.0
  r.game_seconds(0.7);
  Rig::enter(r.prop, r.bus);      // shot B: slow at 1.1, back at 1.7
  // Between A's end at 1.0 and B's start at 1.1 the view is normal for a moment, and this check
  // falls inside that gap.
  r.game_seconds(0.35);           // 1.05
  EXPECT_TRUE(r.normal_view());   // A's end, although B is under way
  r.game_seconds(0.1);            // 1.15
  EXPECT_TRUE(r.slow_shot());
  r.game_seconds(0.6);            // 1.75
  EXPECT_TRUE(r.normal_view());
  EXPECT_EQ(r.w().running_sequences(), 0u);
}

TEST(InteractionsStunts, AFreezeDuringAShotFreezesTheShot) {
  HitterRig r;
  Rig::enter(r.prop, r.bus);
  r.game_seconds(0.5);
  ASSERT_TRUE(r.slow_shot());
  // The shot's return to normal speed waits in game time. At scale 0 that wait stops advancing, so
  // the shot cannot undo the freeze, and its close-up stays on screen.
  r.w().set_time_scale(0.0f);  // a failure panel
  r.frames(600);
  EXPECT_EQ(r.w().time_scale(), 0.0f);
  EXPECT_TRUE(r.cam2->active_self());
}

TEST(InteractionsStunts, AFallingPropFallsOnlyForThePlayer) {
  Rig r;
  SceneObject* prop = r.trigger("Prop", "Untagged", Vec3(0, 5, 0), Vec3(1.0f));
  auto* rb = prop->add_component<RigidBody>();
  // Both settings hold the prop up: a kinematic body ignores gravity, and a free one without
  // gravity just floats. The script has to change both for it to fall.
  rb->isKinematic = true;
  rb->useGravity = false;
  prop->add_component<hitbox>();
  SceneObject* bus = r.body("Bus", "Player", Vec3(0, 0, 30));
  SceneObject* cart = r.body("Cart", "Untagged", Vec3(0, 0, 60));
  for (SceneObject* o : {prop, bus, cart}) r.wake(o);
  r.frames(1);
  Rig::enter(prop, cart);
  // The same thirty frames take the released prop down by more than a metre further on, so an
  // unchanged height here shows that the cart did not free it.
  r.frames(30);
  EXPECT_EQ(prop->position().y, 5.0f);
  Rig::enter(prop, bus);
  EXPECT_TRUE(rb->use_gravity());
  EXPECT_FALSE(rb->is_kinematic());
  r.frames(30);
  EXPECT_LT(prop->position().y, 4.0f);
}

struct BoxRig : Rig {
  BoxRig() {
    rider = make("Rider");
    fallen = make("Fallen", "Untagged", Vec3(0), nullptr, false);
    panel = make("FailPanel", "Untagged", Vec3(0), nullptr, false);
    // Away from the origin and turned, so the ragdoll test can tell a copy placed at the box from
    // one left at a default pose.
    box = trigger("Box", "Untagged", Vec3(3, 0, 7));
    box->set_euler_angles(Vec3(0, 30, 0));
    hit = box->add_component<boxhit>();
    hit->player1 = rider;
    hit->player2 = fallen;
    hit->fail_penal = panel;
    hit->ragdoll = w().assets().prefab("prefabs/interactions/ragdoll.json");
    auto* s = box->add_component<AudioSource>();
    s->clip = w().assets().clip("player_down");
    hit->playerdownsound = s;
    for (SceneObject* o : {rider, fallen, panel, box}) wake(o);
    frames(1);
  }
  SceneObject *rider, *fallen, *panel, *box;
  boxhit* hit;
};

TEST(InteractionsStunts, TheDownPlayerContactKnocksTheRiderDownAndFails) {
  BoxRig r;
  SceneObject* bike = r.body("Bike", "Player", Vec3(0, 0, 50));
  SceneObject* head = r.body("RiderHead", "downplayer", Vec3(0, 0, 90));
  r.wake(bike);
  r.wake(head);
  // The bike carries the Player tag and still changes nothing; it takes the downplayer contact to
  // knock the rider down.
  Rig::enter(r.box, bike);
  EXPECT_TRUE(r.rider->active_self());
  EXPECT_EQ(r.w().time_scale(), 1.0f);
  Rig::enter(r.box, head);
  EXPECT_FALSE(r.rider->active_self());
  EXPECT_TRUE(r.fallen->active_self());
  EXPECT_TRUE(r.panel->active_self());
  EXPECT_TRUE(r.hit->playerdownsound->is_playing());
  EXPECT_EQ(r.w().time_scale(), 0.0f);
}

TEST(InteractionsStunts, KeyPTurnsTheBoxIntoItsRagdoll) {
  BoxRig r;
  r.frames(5);
  EXPECT_NE(r.w().find("Box"), nullptr);
  // The pose is copied before the key is pressed, because the box is gone after the next frame and
  // can no longer be asked for it.
  const Vec3 at = r.box->position();
  const Quat turned = r.box->rotation();
  r.w().input().press(Key::P);
  r.frames(1);
  EXPECT_EQ(r.w().find_any("Box"), nullptr);
  const SceneObject* doll = r.w().find("Ragdoll");
  ASSERT_NE(doll, nullptr);
  expect_near(doll->position(), at);
  // A quaternion and its negative describe the same turn, so the size of the dot product is
  // compared and its sign ignored; 1 means the same rotation.
  EXPECT_GT(std::fabs(glm::dot(doll->rotation(), turned)), 1.0f - 1e-5f);
}

TEST(InteractionsStunts, TouchingTheTrackEndsTheBikeRunAtACrawl) {
  Rig r;
  SceneObject* hud = r.make("HUD");
  SceneObject* fail = r.make("FailPanel", "Untagged", Vec3(0), nullptr, false);
  SceneObject* bike = r.body("Bike", "Player", Vec3(0));
  auto* bc = bike->add_component<Bike_Collides>();
  bc->GamePanal = hud;
  bc->FailPanal = fail;
  SceneObject* ground = r.trigger("Ground", "Ground", Vec3(0, 0, 30));
  SceneObject* track = r.trigger("Track", "Track", Vec3(0, 0, 60));
  for (SceneObject* o : {hud, fail, bike, ground, track}) r.wake(o);
  r.frames(1);
  // The ground comes first because meeting it must leave the run going. Once the track has ended
  // the run, the HUD could not show that.
  bike->set_position(ground->position());
  r.frames(3);
  EXPECT_TRUE(hud->active_self());
  bike->set_position(track->position());
  r.frames(3);
  EXPECT_FALSE(hud->active_self());
  EXPECT_TRUE(fail->active_self());
  // The world keeps creeping at 0.02 here, unlike the knock-down box, which stops it at 0.
  EXPECT_EQ(r.w().time_scale(), 0.02f);
}

TEST(InteractionsStunts, TheRampPlaysItsCutSceneForAnyBodyOnceAndLandsTheBike) {
  Rig r;
  SceneObject* bike = r.body("Bike", "Player", Vec3(0, 0, -40));
  SceneObject* bike_cam = r.make("BikeCam");
  auto* bcam = bike_cam->add_component<Camera>();
  SceneObject* anim_cam = r.make("AnimCam");
  auto* acam = anim_cam->add_component<Camera>();
  acam->set_enabled(false);
  SceneObject* landing = r.make("Landing", "Untagged", Vec3(0, 2, 80));
  landing->set_euler_angles(Vec3(0, 90, 0));
  SceneObject* model = r.make("BikeModel", "Untagged", Vec3(0), nullptr, false);  // hidden until the jump
  SceneObject* ramp = r.trigger("Ramp", "Untagged", Vec3(0));
  auto* cut = ramp->add_component<Animator>();
  cut->set_enabled(false);
  auto* s = ramp->add_component<SpeedUpBike>();
  s->RampAnimator = cut;
  s->bike = bike;
  s->BikeNextPos = landing;
  s->BikeCam = bcam;
  s->AnimCam = acam;
  s->BikeAnim = model;
  SceneObject* cart = r.body("Cart", "Untagged", Vec3(0, 0, 40));  // not the player
  for (SceneObject* o : {bike, bike_cam, anim_cam, landing, model, ramp, cart}) r.wake(o);
  r.frames(1);
  // The cart enters while the bike waits 40 m away, so the checks below show that the script acts
  // on the bike it was given and not on the body that touched the ramp.
  cart->set_position(Vec3(0));
  r.frames(3);
  RigidBody& rb = *bike->get_component<RigidBody>();
  rb.set_velocity(Vec3(0, 0, 20));  // frozen, it keeps this for its release

  // With its collider off the ramp meets no further body, so the cut scene cannot start a second
  // time.
  EXPECT_FALSE(ramp->get_component<BoxCollider>()->enabled());
  EXPECT_TRUE(rb.is_kinematic());
  EXPECT_FALSE(bcam->enabled());
  EXPECT_TRUE(acam->enabled());
  EXPECT_TRUE(cut->enabled());
  EXPECT_TRUE(model->active_self());
  // The cut scene lasts 2 s. With the three frames already run this wait ends just before that,
  // and the next 0.15 s goes past it.
  r.game_seconds(1.9);
  EXPECT_TRUE(rb.is_kinematic());
  bike->set_position(Vec3(0));  // the ramp is spent: nothing happens again
  r.game_seconds(0.15);
  // The bike was moved to the origin a moment ago, so being here shows that the end of the cut
  // scene sets its pose from the landing object, wherever it stood.
  expect_near(bike->position(), landing->position());
  EXPECT_GT(std::fabs(glm::dot(bike->rotation(), landing->rotation())), 1.0f - 1e-5f);
  EXPECT_FALSE(cut->enabled());
  EXPECT_FALSE(model->active_self());
  EXPECT_FALSE(rb.is_kinematic());
  EXPECT_LT(glm::length(rb.velocity()), 1e-3f);  // lands from rest, not at its take-off speed
  EXPECT_TRUE(bcam->enabled());
  EXPECT_FALSE(acam->enabled());
  EXPECT_EQ(r.w().running_sequences(), 0u);
}

}  // namespace
}  // namespace r20::test
