// Scene files parsed ahead of need (on a thread of their own, while another scene plays) must load
// exactly as files read at the load: the same objects in scene order, nested includes and prefabs
// found, a file changed or removed since seen as it is now, and a broken one reported with the
// same line as without the warm-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/assets.h"
#include "engine/scene/loader.h"
#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

// A scene of six includes, one nesting another, and a prefab instance inside an include.
std::filesystem::path write_scene(CoreWorld& cw) {
  std::string scene = R"({"objects": [)";
  for (int i = 1; i <= 6; ++i) {
    const std::string n = std::to_string(i);
    cw.write("levels/l" + n + ".json", R"({"objects": [{"name": "o)" + n + R"("}]})");
    scene += (i > 1 ? ", " : "") + std::string(R"({"include": "levels/l)") + n + R"(.json"})";
  }
  scene += "]}";
  cw.write("levels/l3.json", R"({"objects": [{"name": "o3", "children": [{"include": "levels/inner.json"}]}]})");
  cw.write("levels/inner.json", R"({"objects": [{"name": "inner"}, {"prefab": "prefabs/p.json", "id": "p1"}]})");
  cw.write("prefabs/p.json", R"({"name": "from_prefab"})");
  return cw.write("a.json", scene);
}

std::vector<std::string> names(World& w) {
  std::vector<std::string> out;
  for (const SceneObject* o : w.objects()) out.push_back(o->name());
  return out;
}

std::string error_of(World& w, const std::filesystem::path& file) {
  try {
    load_scene_file(w, file);
  } catch (const SceneError& e) {
    return e.what();
  }
  return "";
}

TEST(SceneWarmUp, LoadsAsAFileReadAtTheLoadWould) {
  CoreWorld plain_world, warm_world;
  const auto plain_file = write_scene(plain_world);
  load_scene_file(plain_world.w(), plain_file);
  const std::vector<std::string> want = names(plain_world.w());
  ASSERT_EQ(want.size(), 8u);  // six, the nested include's one, the prefab's root

  World& w = warm_world.w();
  const auto file = write_scene(warm_world);
  w.assets().warm_up({file});
  ASSERT_TRUE(w.assets().wait_warm_up());
  load_scene_file(w, file);
  EXPECT_EQ(names(w), want);

  struct Step {
    const char* what;
    const char* rel;
    std::string text;   // written after a fresh warm-up has parsed the old file
    std::string error;  // expected in the load's error; "" for a load that succeeds
    const char* seen;   // an object the load must then show
  } steps[] = {
      {"an include changed since", "levels/inner.json", R"({"objects": [{"name": "inner_changed_since"}]})", "",
       "inner_changed_since"},
      {"a prefab changed since", "prefabs/p.json", R"({"name": "prefab_changed_since"})", "", "prefab_changed_since"},
      {"an include broken since", "levels/l5.json", R"({"objects": [{"name": })", "l5.json: /: expected valid JSON", ""},
      {"a key no object takes", "levels/l2.json", R"({"objects": [{"name": "o2", "bogus": 1}]})",
       "l2.json: /objects/0/bogus: expected an object key", ""},
      {"an include removed since", "levels/l6.json", "", "l6.json: /: expected a scene file that exists", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    CoreWorld fresh;
    World& fw = fresh.w();
    const auto f = write_scene(fresh);
    if (std::string(s.what).find("broken since") != std::string::npos ||
        std::string(s.what).find("no object takes") != std::string::npos) {
      // The same damage met by a load that reads every file itself gives the line to expect.
      CoreWorld reference;
      const auto rf = write_scene(reference);
      reference.write(s.rel, s.text);
      EXPECT_NE(error_of(reference.w(), rf).find(s.error), std::string::npos);
    }
    fw.assets().warm_up({f});
    ASSERT_TRUE(fw.assets().wait_warm_up());
    if (s.text.empty()) std::filesystem::remove(fresh.write(s.rel, "{}"));
    else fresh.write(s.rel, s.text);
    const std::string e = error_of(fw, f);
    if (s.error.empty()) {
      EXPECT_EQ(e, "");
      EXPECT_NE(fw.find_any(s.seen), nullptr);
    } else {
      EXPECT_NE(e.find(s.error), std::string::npos) << e;
    }
  }
}

// A broken file met by the warm-up is left for the load, which reports it as it always does;
// and a world closed while its warm-up runs stops it without waiting for the rest.
TEST(SceneWarmUp, ABrokenFileIsReportedByTheLoadAndAClosedWorldStopsTheWarmUp) {
  {
    CoreWorld cw;
    const auto f = write_scene(cw);
    cw.write("levels/l4.json", R"({"objects": [{"name": "o4")");
    cw.w().assets().warm_up({f});
    ASSERT_TRUE(cw.w().assets().wait_warm_up());
    const std::string e = error_of(cw.w(), f);
    EXPECT_NE(e.find("l4.json: /: expected valid JSON"), std::string::npos) << e;
    cw.write("levels/l4.json", R"({"objects": [{"name": "o4"}]})");
    EXPECT_EQ(error_of(cw.w(), f), "");
  }
  for (int i = 0; i < 5; ++i) {
    CoreWorld cw;
    const auto f = write_scene(cw);
    cw.w().assets().warm_up({f});
  }  // each world goes with its warm-up under way; the sanitizer build checks the threads
  CoreWorld cw;
  EXPECT_FALSE(cw.w().assets().wait_warm_up()) << "no warm-up was asked for";
}

}  // namespace
}  // namespace r20::test
