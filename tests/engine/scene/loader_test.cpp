// Scene files: references, prefabs and includes load; every kind of bad file fails with the
// file, the JSON path and what was expected, and leaves nothing half-loaded behind.
#include <gtest/gtest.h>

#include "engine/scene/loader.h"
#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

// The file loaded holds only an include, so the gate and the watcher arrive through two levels of
// files. The included file sits in levels/ yet names prefabs/gate.json, so the path counts from
// the folder the test writes into, not from the including file's own.
TEST(SceneLoader, WiresReferencesPrefabsAndIncludes) {
  CoreWorld cw;
  cw.write("prefabs/gate.json", R"({"name": "Gate", "id": "root", "children": [
      {"id": "flag", "name": "Flag"},
      {"name": "Sensor", "components": [{"type": "Probe", "other": "#flag"}]}]})");
  cw.write("levels/l1.json", R"({"objects": [
      {"prefab": "prefabs/gate.json", "id": "g1", "name": "Gate1", "position": [1, 2, 3]},
      {"name": "Watcher", "components": [{"type": "Probe", "wait": 2.5, "other": "#g1"}]}]})");
  load_scene_file(cw.w(), cw.write("a.json", R"({"objects": [{"include": "levels/l1.json"}]})"));
  World& w = cw.w();
  SceneObject* gate = w.find("Gate1");
  ASSERT_NE(gate, nullptr);
  // The prefab gives its root the id "root" and the name "Gate"; the instance entry replaces the
  // name and adds a position, and "#g1" in the scene must lead to that same root.
  EXPECT_EQ(gate->position(), Vec3(1, 2, 3));
  auto* sensor = gate->find_child("Sensor")->get_component<Probe>();
  EXPECT_EQ(sensor->other.get(), gate->find_child("Flag")) << "#flag means the prefab's own flag";
  auto* watcher = w.find("Watcher")->get_component<Probe>();
  // 2.5 has an exact binary form, so comparing floats for equality holds here.
  EXPECT_EQ(watcher->wait, 2.5f);
  EXPECT_EQ(watcher->other.get(), gate);
}

struct BadFile {
  const char* name;
  const char* scene;
  // Matched as a substring, so a case can put the file name in front to pin down which file is
  // blamed, as "list.json: /object" does.
  const char* path;      // the JSON path the message must name
  const char* expected;  // words the message must contain
};

class BadScene : public ::testing::TestWithParam<BadFile> {};

// Writes the same helper files for each case, loads the case's scene as bad.json, then checks the
// message and the object count. The two loop files include each other, and list.json has an array
// where an object belongs.
TEST_P(BadScene, FailsWithFilePathAndExpectation) {
  const BadFile c = GetParam();
  CoreWorld cw;
  cw.write("loop1.json", R"({"objects": [{"include": "loop2.json"}]})");
  cw.write("loop2.json", R"({"objects": [{"include": "loop1.json"}]})");
  cw.write("prefabs/p.json", R"({"name": "P", "components": [{"type": "Probe", "wait": "x"}]})");
  cw.write("prefabs/list.json", R"({"object": [1, 2]})");
  const auto file = cw.write("bad.json", c.scene);
  // Taken before the load, so objects the world already holds do not upset the comparison at the
  // end.
  const std::size_t before = cw.w().objects().size();
  try {
    load_scene_file(cw.w(), file);
    // FAIL returns from the test at once, so the count check below runs only after a SceneError.
    FAIL() << c.name << " loaded";
  } catch (const SceneError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find(".json: "), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
  // The count is compared after a frame has run, so it includes whatever that frame adds or
  // removes.
  cw.frames(1);
  EXPECT_EQ(cw.w().objects().size(), before) << "nothing of a bad file stays";
}

// Misspelt keys such as "wiat" and "positon" are deliberate. With two unknown keys the
// alphabetically first is expected: "bb", though "zz" is written before it. A repeated id is
// blamed on its second use, /objects/1/id. "set" is refused on a plain object and "components" on
// a prefab instance, so the two kinds of entry accept different keys.
INSTANTIATE_TEST_SUITE_P(
    SceneLoader, BadScene,
    ::testing::Values(
        BadFile{"malformed", R"({"objects": [ {"name": "a",, ]})", "bad.json: /:", "valid JSON"},
        BadFile{"unknown type", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
                "/objects/0/components/0/type", "known component type"},
        BadFile{"unknown field", R"({"objects": [{"name": "a", "components": [{"type": "Probe", "wiat": 1}]}]})",
                "/objects/0/components/0/wiat", "a field of Probe"},
        BadFile{"wrong kind", R"({"objects": [{"name": "a", "components": [{"type": "Probe", "wait": "long"}]}]})",
                "/objects/0/components/0/wait", "number"},
        BadFile{"missing id", R"({"objects": [{"name": "a", "components": [{"type": "Probe", "other": "#ghost"}]}]})",
                "/objects/0/components/0/other", "ghost"},
        BadFile{"include loop", R"({"objects": [{"include": "loop1.json"}]})", "/objects/0/include", "include loop"},
        BadFile{"unknown object key", R"({"objects": [{"name": "a", "positon": [0, 0, 0]}]})", "/objects/0/positon",
                "an object key"},
        BadFile{"bad prefab field", R"({"objects": [{"prefab": "prefabs/p.json"}]})", "/components/0/wait", "number"},
        BadFile{"prefab object not an object", R"({"objects": [{"prefab": "prefabs/list.json"}]})",
                "list.json: /object", "an object description"},
        BadFile{"include and prefab", R"({"objects": [{"prefab": "prefabs/p.json", "include": "loop1.json"}]})",
                "/objects/0", "alone"},
        BadFile{"unknown instance key", R"({"objects": [{"prefab": "prefabs/p.json", "components": []}]})",
                "/objects/0/components", "a prefab instance key"},
        BadFile{"instance key on an object", R"({"objects": [{"name": "a", "set": {}}]})", "/objects/0/set",
                "an object key"},
        BadFile{"first of two unknown keys", R"({"objects": [{"name": "a", "zz": 1, "bb": 2}]})", "/objects/0/bb",
                "an object key"},
        BadFile{"duplicate id", R"({"objects": [{"name": "a", "id": "x"}, {"name": "b", "id": "x"}]})", "/objects/1/id",
                "used once"}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter name, so "missing id"
      // becomes "missing_id". Names must also stay unique within the suite.
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

}  // namespace
}  // namespace r20::test
