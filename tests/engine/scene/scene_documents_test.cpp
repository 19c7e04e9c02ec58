// Scene files are parsed once per launch and kept: a reload reads the kept copy, and a file that
// changed on disk since is read again (and its errors still reported).
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace r20::test
