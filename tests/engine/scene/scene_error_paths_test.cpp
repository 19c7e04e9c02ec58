// A wiring error deep in a scene names the exact JSON path of the bad value in the file it is in:
// past ten entries, children inside children, inside an include, inside a prefab's own file, and
// inside an instance's overrides.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/loader.h"
#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

TEST(SceneErrorPaths, NameTheBadValueWhereverItSits) {
  std::string many = R"({"objects": [)";
  for (int i = 0; i < 12; ++i) many += R"({"name": "n)" + std::to_string(i) + R"("}, )";
  many += R"({"name": "last", "components": [{"type": "Probe"}, {"type": "Probe", "wait": "x"}]}]})";
  const std::string deep =
      R"({"objects": [{"name": "a"}, {"name": "b", "children": [{"name": "c", "children": [{"name": "d"}, {"name": "e"},)"
      R"( {"name": "f", "components": [{"type": "Probe", "other": "#nobody"}]}]}]}]})";
  struct Case {
    const char* what;
    std::string scene;
    std::string line;  // the whole error, after the assets folder
  } cases[] = {
      {"thirteenth object, second component", many, "bad.json: /objects/12/components/1/wait: expected number"},
      {"children of children in an include", R"({"objects": [{"name": "x"}, {"include": "inc.json"}]})",
       "inc.json: /objects/1/children/0/children/2/components/0/other: expected a reference to an id in this scene "
       "(no object has id \"nobody\")"},
      {"a prefab's own child", R"({"objects": [{"prefab": "prefabs/kid.json", "id": "k"}]})",
       "prefabs/kid.json: /children/1/components/0/wait: expected number"},
      {"an instance's override", R"({"objects": [{"name": "x"}, {"prefab": "prefabs/ok.json", "id": "i", "set": {"#r:Probe": {"wait": true}}}]})",
       "bad.json: /objects/1/set/#r:Probe/wait: expected number"},
      {"an unknown field in an override", R"({"objects": [{"prefab": "prefabs/ok.json", "id": "i", "set": {"#r:Probe": {"wiat": 1}}}]})",
       "bad.json: /objects/0/set/#r:Probe/wiat: expected a field of Probe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreWorld cw;
    cw.write("inc.json", deep);
    cw.write("prefabs/kid.json",
             R"({"name": "K", "children": [{"name": "k0"}, {"name": "k1", "components": [{"type": "Probe", "wait": []}]}]})");
    cw.write("prefabs/ok.json", R"({"name": "R", "id": "r", "components": [{"type": "Probe"}]})");
    const auto file = cw.write("bad.json", c.scene);
    try {
      load_scene_file(cw.w(), file);
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      const std::string msg = e.what();
      const std::string folder = file.parent_path().string() + "/";
      ASSERT_EQ(msg.rfind(folder, 0), 0u) << msg;
      EXPECT_EQ(msg.substr(folder.size()).substr(0, c.line.size()), c.line) << msg;
    }
  }
}

}  // namespace
}  // namespace r20::test
