// A renderer painted on its own gets a private copy of its material, and a mesh turned inside out
// a private copy of the mesh: they belong to their object, so they go with the scene that made
// them, while an object that survives the scene change keeps its own.
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "engine/scene/assets.h"
#include "tests/engine/core/core_fixture.h"

namespace r20::test {
namespace {

TEST(SceneCopies, GoWithTheirSceneAndStayWithSurvivors) {
  CoreWorld cw;
  const char* scene = R"({"objects": [
      {"name": "Painted", "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer"}]},
      {"name": "Keeper", "survive": true, "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer"}]}]})";
  cw.write("a.json", scene);
  cw.write("b.json", R"({"objects": [{"name": "Empty"}]})");
  World& w = cw.w();
  w.load_scene_now(w.scene_map()[0]);
  AssetDb& assets = w.assets();
  ASSERT_EQ(assets.copy_count(), 0u) << "nothing is copied until it is painted";

  auto paint = [&](const char* name) {
    SceneObject* o = w.find(name);
    o->get_component<Renderer>()->material()->color = Color(1, 0, 0, 1);
    return std::pair{o->get_component<Renderer>()->material(), o->get_component<MeshFilter>()->mesh()};
  };
  paint("Painted");
  const auto [keeper_material, keeper_mesh] = paint("Keeper");
  EXPECT_EQ(assets.copy_count(), 4u);
  EXPECT_EQ(assets.mesh("box")->positions.size(), keeper_mesh->positions.size());
  EXPECT_TRUE(assets.mesh("box")->shared);

  w.load_scene_now(w.scene_map()[1]);
  EXPECT_EQ(assets.copy_count(), 2u) << "the painted object's copies went with its scene";
  SceneObject* keeper = w.find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->get_component<Renderer>()->material(), keeper_material);
  EXPECT_EQ(keeper_material->color, Color(1, 0, 0, 1)) << "a survivor keeps its own copy";
  EXPECT_EQ(keeper->get_component<MeshFilter>()->mesh(), keeper_mesh);

  w.load_scene_now(w.scene_map()[0]);
  paint("Painted");
  EXPECT_EQ(assets.copy_count(), 4u) << "a reload makes new copies, the old ones do not pile up";
}

}  // namespace
}  // namespace r20::test
