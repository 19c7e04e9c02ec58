// Guards on the scene tree and the type registry: a parent that would make a cycle is refused
// with the tree left as it was; a second type, field or operation of one name is refused when it
// is registered.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

TEST(SceneTree, RefusesAParentThatWouldMakeACycle) {
  CoreWorld cw;
  World& w = cw.w();
  SceneObject* a = w.create_object("a");
  SceneObject* b = w.create_object("b", a);
  SceneObject* c = w.create_object("c", b);
  SceneObject* other = w.create_object("other");
  w.adopt(a);
  w.adopt(other);
  struct Case {
    SceneObject* child;
    SceneObject* parent;
    bool allowed;
  };
  const Case cases[] = {
      {a, a, false},      // itself
      {a, b, false},      // its child
      {a, c, false},      // its grandchild
      {b, c, false},      // its child, from the middle of the tree
      {c, a, true},       // up to its grandparent
      {other, c, true},   // under an unrelated object's leaf
      {other, nullptr, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.child->name() + " under " + (k.parent ? k.parent->name() : "the top"));
    SceneObject* before = k.child->parent();
    w.log().clear();
    EXPECT_EQ(k.child->set_parent(k.parent), k.allowed);
    if (!k.allowed) {
      EXPECT_EQ(k.child->parent(), before) << "the tree is unchanged";
      ASSERT_FALSE(w.log().lines().empty());
      EXPECT_NE(w.log().lines().back().find("cannot go under"), std::string::npos) << w.log().lines().back();
    } else {
      EXPECT_EQ(k.child->parent(), k.parent);
    }
  }
  // Every object is still reachable from a root, with no loop on the way up.
  for (SceneObject* o : {a, b, c, other}) {
    int steps = 0;
    for (SceneObject* p = o; p && steps < 10; p = p->parent()) ++steps;
    EXPECT_LT(steps, 10) << o->name();
  }
  cw.frames(1);
}

class Twice final : public Behaviour {
  R20_COMPONENT(Twice)
 public:
  static int mode;  // which name the reflect function repeats
  int a = 0, b = 0;
  void Go() {}
  void Stop() {}
};
int Twice::mode = 0;
void Twice::reflect(TypeBuilder<Twice>& t) {
  t.field("a", &Twice::a);
  if (mode == 1) t.field("a", &Twice::b);
  if (mode == 2) t.static_field("a", &Twice::mode, 2);
  t.op("Go", &Twice::Go);
  if (mode == 3) t.op("Go", &Twice::Stop);
}

TEST(Registry, RefusesASecondTypeFieldOrOperationOfOneName) {
  struct Case {
    int mode;
    const char* says;
  };
  const Case cases[] = {{1, "two fields named a"}, {2, "two fields named a"}, {3, "two operations named Go"}};
  for (const Case& c : cases) {
    Registry reg;
    Twice::mode = c.mode;
    try {
      reg.add<Twice>();
      ADD_FAILURE() << "mode " << c.mode << " registered";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  Twice::mode = 0;
  Registry reg;
  reg.add<Twice>();
  try {
    reg.add<Twice>();
    ADD_FAILURE() << "a second type named Twice registered";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("a second type named Twice"), std::string::npos) << e.what();
  }
  ASSERT_NE(reg.find("Twice"), nullptr);
  EXPECT_EQ(reg.find("Twice")->fields.size(), 1u);
}

}  // namespace
}  // namespace r20::test
