// Body colours: chosen in the real menu, carried into a level, forgotten by a new launch.
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "engine/scene/assets.h"
#include "game/frontend/ChangeCarColor.h"
#include "game/frontend/ChangeColorInGame.h"
#include "game/frontend/Main_Menu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace r20 {
namespace {

using test::MenuLaunch;

// Follows a body colour from the menu's buttons to the vehicle models, into a gameplay scene and
// across launches. The tests click through a MenuLaunch and read the result here from the
// renderer's sharedMaterial, which is the shared asset until the body is painted and the body's
// own material afterwards. ChangeCarColor::CheckColorSelection carries the chosen number between
// scenes, with 0 meaning no choice.
Color colour_of(MenuLaunch& m, const std::string& body) {
  return m.object(body).get_component<Renderer>()->sharedMaterial->color;
}

TEST(FrontendColour, EachButtonPaintsItsColourAndKeepsItsNumber) {
  struct Case {
    const char* button;
    int number;
    Color colour;
  };
  const Case cases[] = {
      {"ColorRed", 1, Color(1, 0, 0, 1)},
      {"ColorYellow", 2, Color(1, 0.92156863f, 0.015686275f, 1)},
      {"ColorGreen", 3, Color(0, 1, 0, 1)},
      {"ColorWhite", 4, Color(1, 1, 1, 1)},
      {"ColorBlack", 5, Color(0, 0, 0, 1)},
      {"ColorBlue", 6, Color(0, 0, 1, 1)},
      {"ColorMagenta", 7, Color(1, 0, 1, 1)},
  };
  MenuLaunch m;
  // Copied by value before any painting, so it can show at the end that seven repaints never
  // reached the asset.
  const Color asset = m.world().assets().material("bus_paint")->color;
  m.click("PlayButton");
  for (const Case& c : cases) {
    m.click(c.button);
    EXPECT_EQ(ChangeCarColor::CheckColorSelection, c.number) << c.button;
    const Color got = colour_of(m, "BusBody");
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.colour[i], 1e-6f) << c.button;
  }
  EXPECT_EQ(m.world().assets().material("bus_paint")->color, asset) << "the asset stays as it was";
}

TEST(FrontendColour, PaintingOneBodyLeavesAnotherOfTheSameMaterial) {
  MenuLaunch m;
  m.click("PlayButton");
  m.click("NextCar");  // Bike A is on show; Bike B shares its paint but has not appeared yet
  m.script<Main_Menu>().backcar();
  // The asset's address serves as the test for sharing: a renderer whose sharedMaterial still
  // equals it has not been painted.
  Material* paint = m.world().assets().material("bike_paint");
  const Color before = paint->color;
  auto* bike_a = m.object("BikeABody").get_component<Renderer>();
  auto* bike_b = m.object("BikeBBody").get_component<Renderer>();
  EXPECT_EQ(bike_a->sharedMaterial, paint);
  m.click("ColorGreen");
  EXPECT_TRUE(bike_a->has_own_material());
  EXPECT_EQ(bike_a->sharedMaterial->color, Color(0, 1, 0, 1));
  EXPECT_EQ(bike_b->sharedMaterial, paint);
  EXPECT_EQ(paint->color, before);
  // A model that first appears after the choice comes out in the chosen colour.
  m.script<Main_Menu>().nextcar();
  // Two steps, because backcar undid the earlier NextCar: the first returns to Bike A and the
  // second brings up Bike B.
  m.script<Main_Menu>().nextcar();
  EXPECT_EQ(bike_b->sharedMaterial->color, Color(0, 1, 0, 1));
}

TEST(FrontendColour, TheChosenColourCarriesIntoALevelAndNotIntoANewLaunch) {
  const auto saves = test::temp_dir("colour-saves");
  // A separate launch reads the unpainted colour and closes before the real ones begin.
  const Color asset_colour = [] {
    MenuLaunch probe;
    return probe.world().assets().material("bus_paint")->color;
  }();
  {
    MenuLaunch m(saves);
    m.click("PlayButton");
    m.click("ColorYellow");
    m.click("ColorBlack");  // only the last choice counts
    m.click("SelectVehicleButton");
    m.click("Level1");
    m.seconds(2.0);
    // An ASSERT, because PlayerBody exists only in the gameplay scene and looking it up elsewhere
    // would throw.
    ASSERT_EQ(m.world().scene_index(), 2);
    EXPECT_TRUE(m.world().log().contains("5 : Color No"));
    EXPECT_EQ(colour_of(m, "PlayerBody"), Color(0, 0, 0, 1));
    // Back in the menu the model is black again.
    m.world().load_scene(1);
    m.frames(2);
    EXPECT_EQ(colour_of(m, "BusBody"), Color(0, 0, 0, 1));
  }
  {
    MenuLaunch m(saves);
    // Both launches run in one process, so black's 5 would still be here if starting a launch did
    // not reset it.
    EXPECT_EQ(ChangeCarColor::CheckColorSelection, 0);
    EXPECT_EQ(colour_of(m, "BusBody"), asset_colour);
    m.script<Main_Menu>().Select_Level(1);
    m.seconds(2.0);
    EXPECT_TRUE(m.world().log().contains("0 : Color No"));
    EXPECT_EQ(colour_of(m, "PlayerBody"), asset_colour);
    // With no colour chosen, the body stays on the shared asset and gets no copy of its own.
    EXPECT_FALSE(m.object("PlayerBody").get_component<Renderer>()->has_own_material());
  }
  std::filesystem::remove_all(saves);
}

}  // namespace
}  // namespace r20
