// The world's indexes: components found by type in scene order (a base type across its
// classes), and the per-frame passes that call only the behaviours whose class overrides them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/register_engine.h"
#include "tests/helpers/launch.h"

namespace r20 {

// A registered base with two registered classes under it.
class Part : public Component {
  R20_COMPONENT(Part)
};
class Wheel final : public Part {
  R20_COMPONENT(Wheel)
};
class Door final : public Part {
  R20_COMPONENT(Door)
};
// R20_COMPONENT declares reflect, so a definition is needed even where there are no fields to
// list.
void Part::reflect(TypeBuilder<Part>&) {}
void Wheel::reflect(TypeBuilder<Wheel>&) {}
void Door::reflect(TypeBuilder<Door>&) {}

// Shared by the behaviours below and the tests that read it. IndexWorld empties it on
// construction, so entries do not leak from one test into the next.
std::vector<std::string> g_calls;  // "name:reaction", in call order

class Ticker final : public Behaviour {
  R20_COMPONENT(Ticker)
 public:
  ObjectRef wakes;  // activated from this one's first update
  void on_start() override { g_calls.push_back(object().name() + ":start"); }
  void update() override {
    g_calls.push_back(object().name() + ":update");
    if (SceneObject* o = wakes.get()) o->set_active(true);
    // Cleared so that the wake happens once; otherwise each later update would switch the object
    // on again.
    wakes = ObjectRef();
  }
};
void Ticker::reflect(TypeBuilder<Ticker>&) {}

// Overrides no per-frame reaction, so it belongs in none of the frame passes, yet its on_start
// must still run.
class Quiet final : public Behaviour {
  R20_COMPONENT(Quiet)
 public:
  void on_start() override { g_calls.push_back(object().name() + ":start"); }
};
void Quiet::reflect(TypeBuilder<Quiet>&) {}

// An intermediate class overrides; the registered one under it does not need to again.
class Follower : public Behaviour {
 public:
  void late_update() override { g_calls.push_back(object().name() + ":late"); }
};
class CameraFollower final : public Follower {
  R20_COMPONENT(CameraFollower)
 public:
  void fixed_update() override { g_calls.push_back(object().name() + ":fixed"); }
};
void CameraFollower::reflect(TypeBuilder<CameraFollower>&) {}

// A behaviour without the macro: called for every reaction.
class Unsaid final : public Behaviour {
 public:
  std::string_view type_name() const override { return "Unsaid"; }
  void update() override { g_calls.push_back(object().name() + ":update"); }
};

namespace test {
namespace {

const Registry& index_registry() {
  // Built on first use and kept for the whole run, so the TypeInfo references that type() hands
  // out stay valid from one world to the next.
  static const Registry r = [] {
    Registry reg;
    register_engine_types(reg);
    reg.add<Part>();
    reg.add<Wheel>();
    reg.add<Door>();
    reg.add<Ticker>();
    reg.add<Quiet>();
    reg.add<CameraFollower>();
    return reg;
  }();
  return r;
}

class IndexWorld {
 public:
  IndexWorld() : data_(temp_dir("index")) {
    LaunchOptions o;
    o.assets_dir = data_;
    o.data_dir = data_;
    o.load_first_scene = false;
    world_ = std::make_unique<World>(index_registry(), std::move(o));
    // Comes after the world is built, so that anything logged during construction is dropped too.
    g_calls.clear();
  }
  ~IndexWorld() {
    // The world has to go before the folder it was launched on.
    world_.reset();
    std::filesystem::remove_all(data_);
  }
  World& w() { return *world_; }
  // The result of find is dereferenced unchecked, so the name must be one that index_registry()
  // adds.
  const TypeInfo& type(const char* name) { return *index_registry().find(name); }
  std::vector<Component*> all(const char* name) {
    std::vector<Component*> out;
    world_->find_components(type(name), out);
    return out;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_->frame(1.0 / 60.0);
  }

 private:
  std::filesystem::path data_;
  std::unique_ptr<World> world_;
};

TEST(ComponentIndex, FindsByClassAndByBaseInSceneOrder) {
  IndexWorld iw;
  World& w = iw.w();
  SceneObject* root = w.create_object("car");
  Part* front = w.create_object("front", root)->add_component<Wheel>();
  Part* door = w.create_object("door", root)->add_component<Door>();
  Part* rear = w.create_object("rear", root)->add_component<Wheel>();
  // Created inactive, so its door is left out of the lists until boot is switched on.
  SceneObject* boot = w.create_object("boot", root, false);
  Part* hidden = boot->add_component<Door>();
  w.adopt(root);
  EXPECT_EQ(iw.all("Part"), (std::vector<Component*>{front, door, rear})) << "classes interleave as the scene lists them";
  EXPECT_EQ(iw.all("Wheel"), (std::vector<Component*>{front, rear}));
  EXPECT_EQ(iw.all("Door"), (std::vector<Component*>{door}));
  EXPECT_EQ(w.find_component(iw.type("Part")), front);
  EXPECT_TRUE(iw.all("Ticker").empty());
  EXPECT_EQ(w.find_component(iw.type("Ticker")), nullptr);

  // A component added later to an earlier object takes that object's place, after what it had.
  Part* spare = front->object().add_component<Door>();
  EXPECT_EQ(iw.all("Part"), (std::vector<Component*>{front, spare, door, rear}));
  EXPECT_EQ(iw.all("Door"), (std::vector<Component*>{spare, door}));

  // The first on an active object wins; with none active, the first at all.
  door->object().set_active(false);
  // Now all three doors sit on inactive objects: spare on front, door on its own object and hidden
  // on boot.
  front->object().set_active(false);
  EXPECT_EQ(w.find_component(iw.type("Door")), spare) << "no door is on an active object: the first in scene order";
  boot->set_active(true);
  // hidden is last in scene order but the only door on an active object, so it wins over spare.
  EXPECT_EQ(w.find_component(iw.type("Door")), hidden);
  // The list holds components on active objects only; falling back to an inactive one is
  // find_component's behaviour alone.
  EXPECT_EQ(iw.all("Door"), (std::vector<Component*>{hidden}));

  // Removed objects leave the index at the end of the frame.
  w.destroy(boot);
  EXPECT_EQ(iw.all("Door"), (std::vector<Component*>{hidden}));
  iw.frames(1);
  EXPECT_TRUE(iw.all("Door").empty());
  EXPECT_EQ(w.find_component(iw.type("Door")), spare);
  // front and door are still switched off, so of front, spare, door and rear only the last
  // remains.
  EXPECT_EQ(iw.all("Part"), (std::vector<Component*>{rear}));
}

TEST(ComponentIndex, AClassSeenFirstAfterAQueryIsFoundByItsBase) {
  IndexWorld iw;
  World& w = iw.w();
  SceneObject* a = w.create_object("a");
  Part* wheel = a->add_component<Wheel>();
  w.adopt(a);
  // Asked before any Door exists. An index that settled here which classes count as Part would
  // miss the door added below.
  EXPECT_EQ(iw.all("Part"), (std::vector<Component*>{wheel}));
  SceneObject* b = w.create_object("b");
  Part* door = b->add_component<Door>();
  w.adopt(b);
  EXPECT_EQ(iw.all("Part"), (std::vector<Component*>{wheel, door}));
  EXPECT_EQ(w.find_component<Door>(), door);
}

TEST(FrameLists, EachClassSaysWhichReactionsItOverrides) {
  // These objects belong to no world, so the answer has to come from the class alone.
  EXPECT_EQ(Ticker().frame_callbacks(), kUpdate);
  EXPECT_EQ(Quiet().frame_callbacks(), 0);
  // The late pass comes from Follower and the fixed one from the class itself; inherited overrides
  // count like its own.
  EXPECT_EQ(CameraFollower().frame_callbacks(), kFixedUpdate | kLateUpdate);
  EXPECT_EQ(Unsaid().frame_callbacks(), kFixedUpdate | kUpdate | kLateUpdate);
  EXPECT_EQ(Wheel().frame_callbacks(), 0);
}

TEST(FrameLists, PassesRunInCreationOrderAcrossActivations) {
  IndexWorld iw;
  World& w = iw.w();
  // Matches the length of a frame, so that each frame after the first brings exactly one fixed
  // step into the expected lists.
  w.set_fixed_delta_time(1.0f / 60.0f);
  SceneObject* root = w.create_object("root");
  SceneObject* a = w.create_object("a", root);
  SceneObject* b = w.create_object("b", root);
  SceneObject* c = w.create_object("c", root);
  a->add_component<Ticker>();
  b->add_component<CameraFollower>();
  // b's start entry comes from this component; its fixed and late entries come from
  // CameraFollower, which logs no start.
  b->add_component<Quiet>();
  c->add_component<Unsaid>();
  w.adopt(root);
  iw.frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:start", "b:start", "a:update", "c:update", "b:late"}))
      << "the fixed step of the first frame comes before anything has started";
  g_calls.clear();
  iw.frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:fixed", "a:update", "c:update", "b:late"}));

  // Off and on again: back in its place, not at the end; started once only.
  a->set_active(false);
  // A whole frame passes with a switched off, so the passes really run without it before it
  // returns.
  iw.frames(1);
  a->set_active(true);
  g_calls.clear();
  iw.frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b:fixed", "a:update", "c:update", "b:late"}));

  // Gone from every pass once removed.
  w.destroy(b);
  // The removal takes effect at the end of this frame, in which b may still be called; the list is
  // cleared afterwards and the next frame is the one checked.
  iw.frames(1);
  g_calls.clear();
  iw.frames(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:update", "c:update"}));
}

TEST(FrameLists, ABehaviourWokenDuringUpdateStartsOnTheNextFrame) {
  IndexWorld iw;
  World& w = iw.w();
  SceneObject* first = w.create_object("first");
  SceneObject* later = w.create_object("later", nullptr, false);
  first->add_component<Ticker>()->wakes = later->ref();
  later->add_component<Ticker>();
  w.adopt(first);
  w.adopt(later);
  iw.frames(1);
  // later stands after first in the order and is active before the pass would reach it, but it
  // must not be updated before it has started.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"first:start", "first:update"}));
  g_calls.clear();
  iw.frames(1);
  // Starts run ahead of the whole update pass, so later's start comes even before first's update.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"later:start", "first:update", "later:update"}));
}

}  // namespace
}  // namespace test
}  // namespace r20
