// Scene files are parsed once per launch and kept: a reload reads the kept copy, and a file that
// changed on disk since is read again (and its errors still reported).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/loader.h"
#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

TEST(SceneDocuments, AReloadSeesTheFileAsItIsNow) {
  CoreWorld cw;
  World& w = cw.w();
  cw.write("a.json", R"({"objects": [{"name": "first"}]})");
  w.load_scene_now(w.scene_map()[0]);
  w.load_scene_now(w.scene_map()[0]);
  EXPECT_NE(w.find("first"), nullptr) << "loaded again from the kept copy";

  cw.write("a.json", R"({"objects": [{"name": "second"}, {"name": "third"}]})");
  w.load_scene_now(w.scene_map()[0]);
  EXPECT_EQ(w.find_any("first"), nullptr);
  EXPECT_NE(w.find("third"), nullptr);

  cw.write("a.json", R"({"objects": [{"name": "broken"})");
  try {
    w.load_scene_now(w.scene_map()[0]);
    ADD_FAILURE() << "a damaged file must not load from an older copy";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("a.json: /: expected valid JSON"), std::string::npos) << e.what();
  }

  std::filesystem::remove(cw.write("a.json", "{}"));
  EXPECT_THROW(w.load_scene_now(w.scene_map()[0]), SceneError) << "a file gone since is not loaded from memory";
}

// A scene's include files are parsed side by side; what the game sees must not depend on that:
// objects come in scene order, nested includes are found, and of several broken files the first
// in scene order is the one reported, with its own path.
TEST(SceneDocuments, IncludesReadSideBySideKeepSceneOrderAndTheFirstError) {
  CoreWorld cw;
  World& w = cw.w();
  std::string scene = R"({"objects": [)";
  for (int i = 1; i <= 12; ++i) {
    const std::string n = std::to_string(i);
    cw.write("levels/l" + n + ".json", R"({"objects": [{"name": "o)" + n + R"("}]})");
    scene += (i > 1 ? ", " : "") + std::string(R"({"include": "levels/l)") + n + R"(.json"})";
  }
  scene += "]}";
  cw.write("levels/l5.json", R"({"objects": [{"name": "o5", "children": [{"include": "levels/inner.json"}]}]})");
  cw.write("levels/inner.json", R"({"objects": [{"name": "inner"}]})");
  cw.write("levels/l9.json", R"({"objects": [{"name": })");
  cw.write("levels/l11.json", R"({"objects": [{"name": "o11", "bogus": 1}]})");
  const auto file = cw.write("a.json", scene);

  auto error_of = [&]() -> std::string {
    try {
      load_scene_file(w, file);
    } catch (const SceneError& e) {
      return e.what();
    }
    return "";
  };
  const std::size_t before = w.objects().size();
  std::string e = error_of();
  EXPECT_NE(e.find("l9.json: /: expected valid JSON"), std::string::npos) << e;
  cw.write("levels/l9.json", R"({"objects": [{"name": "o9"}]})");
  e = error_of();
  EXPECT_NE(e.find("l11.json: /objects/0/bogus: expected an object key"), std::string::npos) << e;
  cw.frames(1);
  EXPECT_EQ(w.objects().size(), before) << "nothing of a bad scene stays";

  cw.write("levels/l11.json", R"({"objects": [{"name": "o11"}]})");
  load_scene_file(w, file);
  std::vector<std::string> names;
  for (const SceneObject* o : w.objects()) names.push_back(o->name());
  std::vector<std::string> want;
  for (int i = 1; i <= 12; ++i) {
    want.push_back("o" + std::to_string(i));
    if (i == 5) want.push_back("inner");
  }
  EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(want.size()), names.end()), want);
  ASSERT_NE(w.find("inner"), nullptr);
  EXPECT_EQ(w.find("inner")->parent(), w.find("o5")) << "the nested include lands under its parent";
}

}  // namespace
}  // namespace r20::test
