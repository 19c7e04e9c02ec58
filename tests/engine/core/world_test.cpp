// Scene objects and the frame: lookups, activation reactions, removal, scene loads, launches.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

TEST(World, LookupsSeeActiveObjectsOnlyInSceneOrder) {
  CoreWorld cw;
  World& w = cw.w();
  SceneObject* root = w.create_object("root");
  SceneObject* a = w.create_object("car", root);
  SceneObject* b = w.create_object("car", root);
  a->set_tag("Player");
  b->set_tag("Player");
  w.adopt(root);
  // Two objects share the name and the tag; the one created first under root wins.
  EXPECT_EQ(w.find("car"), a);
  EXPECT_EQ(w.find_with_tag("Player"), a);
  a->set_active(false);
  EXPECT_EQ(w.find("car"), b);
  root->set_active(false);
  EXPECT_EQ(w.find("car"), nullptr);
  EXPECT_EQ(w.find_with_tag("Player"), nullptr);
  // Switching root off leaves b's own flag alone: b is inactive only through its parent, and would
  // come back with it.
  EXPECT_FALSE(b->active_in_hierarchy());
  EXPECT_TRUE(b->active_self());
  // find_any disregards activity, so it returns a, which is off itself and under an inactive
  // parent.
  EXPECT_EQ(w.find_any("car"), a);
}

TEST(World, ReactionsRunInOrderAndCreateOnlyOnce) {
  CoreWorld cw;
  World& w = cw.w();
  SceneObject* o = w.create_object("o", nullptr, false);
  Probe* p = o->add_component<Probe>();
  w.adopt(o);
  EXPECT_TRUE(p->events.empty()) << "an inactive object is not created yet";
  o->set_active(true);
  cw.frames(1);
  // Off and on between two frames: both reactions are recorded at once, but neither create nor
  // start comes again.
  o->set_active(false);
  o->set_active(true);
  cw.frames(1);
  EXPECT_EQ(p->events, (std::vector<std::string>{"create", "enable", "start", "disable", "enable"}));
  // One update for each of the two frames; switching off and on in between costs none.
  EXPECT_EQ(p->updates, 2);
}

TEST(World, RemovalWaitsForTheEndOfTheFrame) {
  CoreWorld cw;
  World& w = cw.w();
  SceneObject* o = w.create_object("gate");
  w.create_object("child", o);
  w.adopt(o);
  ObjectRef ref(o);
  w.destroy(o);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  EXPECT_EQ(w.find("gate"), o);
  cw.frames(1);
  EXPECT_FALSE(ref);
  // The child was never named in the destroy call; it goes with its parent.
  EXPECT_EQ(w.find_any("child"), nullptr);
}

TEST(World, SceneLoadInTheMiddleOfAnOperationLetsItsLaterStepsRun) {
  CoreWorld cw;
  cw.write("a.json", R"({"objects": [{"name": "p", "components": [{"type": "Probe"}]}]})");
  cw.write("b.json", R"({"objects": [{"name": "q"}]})");
  World& w = cw.w();
  // Loads at once, unlike load_scene(), which waits for the end of the frame.
  w.load_scene_now(w.scene_map()[0]);
  auto* p = w.find("p")->get_component<Probe>();
  p->start_sequence(p->LoadThenMark());
  // The step counted is the one after load_scene(1), so the call returned with p still alive. Once
  // the frame has run p is gone, and must not be read again.
  EXPECT_EQ(p->steps, 1);
  EXPECT_EQ(w.scene_index(), 0);
  cw.frames(1);
  EXPECT_EQ(w.scene_index(), 1);
  EXPECT_EQ(w.find_any("p"), nullptr);
  EXPECT_NE(w.find("q"), nullptr);
}

TEST(World, SurvivorsOutliveTwoSceneLoads) {
  CoreWorld cw;
  cw.write("a.json", R"({"objects": [{"name": "keeper", "survive": true, "children": [{"name": "source"}]},
                                     {"name": "local"}]})");
  cw.write("b.json", R"({"objects": [{"name": "menu"}]})");
  World& w = cw.w();
  w.load_scene_now(w.scene_map()[0]);
  ObjectRef keeper(w.find("keeper"));
  w.load_scene(1);
  cw.frames(1);
  // Loads the scene that is already current, which must still count as a load and still spare the
  // survivors.
  w.load_scene(1);
  cw.frames(1);
  EXPECT_TRUE(keeper);
  // Only keeper is marked to survive; its child comes along with it.
  EXPECT_NE(w.find("source"), nullptr);
  EXPECT_EQ(w.find_any("local"), nullptr);
  // The immediate load counts as well: one load_scene_now and two load_scene.
  EXPECT_EQ(w.scene_loads(), 3);
}

TEST(World, ASecondLaunchClearsClassWideValuesAndKeepsThePrefs) {
  CoreWorld cw;
  Probe::class_wide = 7;
  cw.w().prefs().set_int("Secore", 1200);
  cw.relaunch();
  EXPECT_EQ(Probe::class_wide, 0);
  // relaunch() keeps the data folder, so the value has to come through a save and not from memory
  // of the old world.
  EXPECT_EQ(cw.w().prefs().get_int("Secore"), 1200);
  EXPECT_EQ(cw.w().time_scale(), 1.0f);
  EXPECT_EQ(cw.w().master_volume(), 1.0f);
}

TEST(Transform, EulerAnglesTurnAboutZThenXThenY) {
  // A point on +z turned by x = 90 then y = 90 (z first, then x, then y).
  const Vec3 v = euler_degrees(Vec3(90, 90, 0)) * Vec3(0, 0, 1);
  EXPECT_NEAR(v.x, 0.0f, 1e-5f);
  EXPECT_NEAR(v.y, -1.0f, 1e-5f);
  const Vec3 u = euler_degrees(Vec3(0, 90, 90)) * Vec3(1, 0, 0);  // z: x->y, then y leaves y
  EXPECT_NEAR(u.y, 1.0f, 1e-5f);
  // An x of 10 is far from 90 or -90, where y and z turn about the same line and the three angles
  // could not be recovered separately.
  const Vec3 back = to_euler_degrees(euler_degrees(Vec3(10, 20, 30)));
  EXPECT_NEAR(back.x, 10.0f, 1e-3f);
  EXPECT_NEAR(back.y, 20.0f, 1e-3f);
  EXPECT_NEAR(back.z, 30.0f, 1e-3f);
}

TEST(Transform, TurnsAboutOwnAxesAndLooksAtTargets) {
  CoreWorld cw;
  SceneObject* o = cw.w().create_object("arrow");
  o->set_rotation(euler_degrees(Vec3(0, 90, 0)));  // forward now +x
  // Were this taken about the world's z, forward would swing from +x to +y; about its own z it
  // stays put.
  o->rotate(Vec3(0, 0, 90));                        // about its own z (= world x)
  EXPECT_NEAR(o->forward().x, 1.0f, 1e-5f);
  EXPECT_NEAR(o->up().z, 1.0f, 1e-5f) << "own z is world x, so up turns from y to z";
  o->set_position(Vec3(1, 0, 0));
  o->look_at(Vec3(1, 0, 10));
  EXPECT_NEAR(o->forward().z, 1.0f, 1e-5f);
  // Looking at a target also undoes the earlier roll, so up is +y again.
  EXPECT_NEAR(o->up().y, 1.0f, 1e-5f);
  SceneObject* child = cw.w().create_object("c", o);
  child->set_local_position(Vec3(0, 0, 2));
  // Two units along the parent's forward from (1, 0, 0) gives (1, 0, 2).
  EXPECT_NEAR(child->position().z, 2.0f, 1e-5f);
  EXPECT_NEAR(child->position().x, 1.0f, 1e-5f);
}

// A child placed in world space lands where it was put however its parents moved, turned or
// grew in between: the parent's inverse is kept between placements and must follow every change.
TEST(Transform, PlacesInWorldSpaceUnderParentsThatChange) {
  CoreWorld cw;
  SceneObject* top = cw.w().create_object("top");
  SceneObject* mid = cw.w().create_object("mid", top);
  SceneObject* child = cw.w().create_object("child", mid);
  // An offset of its own makes the child's place depend on how top turns, not just on where it
  // stands.
  mid->set_local_position(Vec3(1, 2, 3));
  const struct {
    const char* what;
    void (*change)(SceneObject& top, SceneObject& mid);
  } cases[] = {
      {"as it stands", [](SceneObject&, SceneObject&) {}},
      {"parent moved", [](SceneObject&, SceneObject& m) { m.set_position(Vec3(-4, 0, 7)); }},
      {"parent turned", [](SceneObject&, SceneObject& m) { m.rotate(Vec3(0, 35, 10)); }},
      {"parent grown", [](SceneObject&, SceneObject& m) { m.set_local_scale(Vec3(2, 0.5f, 3)); }},
      {"parent placed and turned at once",
       [](SceneObject&, SceneObject& m) { m.set_pose(Vec3(9, 1, -2), euler_degrees(Vec3(0, -60, 0))); }},
      {"grandparent moved", [](SceneObject& t, SceneObject&) { t.set_position(Vec3(30, -5, 12)); }},
      {"grandparent turned", [](SceneObject& t, SceneObject&) { t.set_local_rotation(euler_degrees(Vec3(20, 0, 45))); }},
  };
  // The changes are not undone between cases: each one acts on the parents as the earlier ones
  // left them, so the order of the table matters.
  for (const auto& c : cases) {
    c.change(*top, *mid);
    const Vec3 p(5, -1, 8);
    child->set_position(p);
    EXPECT_NEAR(glm::length(child->position() - p), 0.0f, 1e-4f) << c.what;
    const Vec3 q(-2, 6, 0.5f);
    const Quat turn = euler_degrees(Vec3(0, 90, 0));
    // A second placement with no change of the parents in between, where a kept inverse can be
    // used again; the next case's change must then discard it.
    child->set_pose(q, turn);
    EXPECT_NEAR(glm::length(child->position() - q), 0.0f, 1e-4f) << c.what;
    // A quaternion and its negative are the same turn, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(child->rotation(), turn)), 1.0f, 1e-5f) << c.what;
  }
}

// Services belong to their world: the quick path after the first lookup never hands one world
// another's.
TEST(World, ServicesBelongToTheirWorld) {
  struct Tally {
    // service<T>() builds the service from its world on the first request, hence the constructor's
    // parameter.
    explicit Tally(World&) {}
    int n = 0;
  };
  CoreWorld a, b;
  a.w().service<Tally>().n = 3;
  EXPECT_EQ(&a.w().service<Tally>(), &a.w().service<Tally>());
  // Asks a and then b for the same type; a shortcut remembered by type alone would hand a's tally
  // to b.
  EXPECT_NE(&a.w().service<Tally>(), &b.w().service<Tally>());
  EXPECT_EQ(b.w().service<Tally>().n, 0);
  EXPECT_EQ(a.w().service<Tally>().n, 3);
}

TEST(World, LinksOnlyHttpAndHttps) {
  CoreWorld cw;
  World& w = cw.w();
  std::vector<std::string> opened;
  // Takes the place of the real opener, so the test opens nothing and records just what gets
  // through.
  w.set_link_opener([&](const std::string& u) { opened.push_back(u); });
  // The scheme is matched without regard to case, and a space anywhere refuses the link, while
  // shell characters such as $( ; and | do not.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a", true}, {"HTTP://example.com", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"https://x.com/$(reboot);ls|cat", true}, {"https://a b", false},
      {"ftp://example.com", false},    {"", false}};
  for (auto [url, ok] : cases) EXPECT_EQ(w.open_link(url), ok) << url;
  // One for each case marked true: a refused link must return false and also never reach the
  // opener.
  EXPECT_EQ(opened.size(), 3u);
  EXPECT_TRUE(w.log().contains("refused to open link: file:///etc/passwd"));
}

}  // namespace
}  // namespace r20::test
