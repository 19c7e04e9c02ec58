// The vehicle panel of the real menu scene: browser, both shops, bike colour arrows, and which
// model is on show when the menu loads again with a kept vehicle index.
#include <gtest/gtest.h>

#include "engine/render/components.h"
#include "engine/scene/assets.h"
#include "game/frontend/BUY_Vehicals.h"
#include "game/frontend/Main_Menu.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace r20 {
namespace {

using test::MenuLaunch;

// Which model is on show and which browser buy button is up: "Bus", "BikeA" or "BikeB", and
// "BuyV2Button", "BuyV3Button" or "".
std::pair<std::string, std::string> on_show(MenuLaunch& m) {
  // Names are joined without a separator, so two models left up together give "BusBikeA" and fail
  // against any single expected name; with nothing up the string stays empty.
  std::string model, buy;
  for (const char* n : {"Bus", "BikeA", "BikeB"})
    if (m.object(n).active_self()) model += n;
  for (const char* n : {"BuyV2Button", "BuyV3Button"})
    if (m.object(n).active_self()) buy += n;
  return {model, buy};
}

// The caption (name and character) up under the model after a frame: "BusCaption", ...
std::string caption(MenuLaunch& m) {
  m.frames(1);
  std::string shown;
  for (const char* n : {"BusCaption", "BikeACaption", "BikeBCaption"})
    if (m.object(n).active_self()) shown += n;
  return shown;
}

// Each case sets a balance, steps to one vehicle, presses its buy button and then checks coins,
// ownership key, button and notice together, so a refused purchase must leave the first three
// untouched and raise the notice.
TEST(FrontendVehicles, PurchasesSpendOnlyWhatTheBalanceAllows) {
  struct Case {
    int balance;
    bool vehicle3;
    int left;
    bool bought;
  };
  // Vehicle 2 costs 1000 and vehicle 3 costs 2000: 1500 leaves 500, exactly 1000 is enough and
  // leaves 0, and 999 is one coin short, so it is refused and kept. The three vehicle 3 rows
  // repeat this with 1500, 2000 and 0.
  const Case cases[] = {
      {1500, false, 500, true}, {1000, false, 0, true},    {999, false, 999, false},
      {1500, true, 1500, false}, {2000, true, 0, true},    {0, true, 0, false},
  };
  for (const Case& c : cases) {
    MenuLaunch m;
    m.set_prefs("Secore", c.balance);
    m.click("PlayButton");
    m.script<Main_Menu>().nextcar();
    // The browser starts on the bus, so vehicle 2 is one step away and vehicle 3 two.
    if (c.vehicle3) m.script<Main_Menu>().nextcar();
    const char* button = c.vehicle3 ? "BuyV3Button" : "BuyV2Button";
    m.click(button);
    EXPECT_EQ(m.prefs("Secore"), c.left) << c.balance;
    EXPECT_EQ(m.prefs(c.vehicle3 ? "Bike3" : "Bike2"), c.bought ? 1 : 0) << c.balance;
    // The button and the notice are opposites here: a purchase takes the button down and raises no
    // notice, a refusal keeps the button and raises it.
    EXPECT_EQ(m.active(button), !c.bought) << c.balance;
    EXPECT_EQ(m.active("LowCoinsText"), !c.bought) << c.balance;
    // The balance text is read only after a frame has run, while the checks above look at the
    // state straight after the click.
    m.frames(1);
    EXPECT_EQ(m.script<Main_Menu>().txt->text, std::to_string(c.left));
  }
}

TEST(FrontendVehicles, ALowBalanceNoticeStaysUntilClosed) {
  MenuLaunch m;
  m.set_prefs("Secore", 1500);
  m.click("PlayButton");
  // Called on the script because neither buy button is up while the bus is on show. The first call
  // spends 1000 of 1500, and the 500 left cannot pay for vehicle 3, so the second call raises the
  // notice and spends nothing.
  m.script<Main_Menu>().BuyV2();
  m.script<Main_Menu>().BuyV3();
  EXPECT_EQ(m.prefs("Secore"), 500);
  EXPECT_TRUE(m.active("LowCoinsText"));
  // Running frames must not take the notice down; here it goes when its close button is clicked.
  m.frames(10);
  EXPECT_TRUE(m.active("LowCoinsText"));
  m.click("LowCoinsCloseButton");
  EXPECT_FALSE(m.active("LowCoinsText"));
}

TEST(FrontendVehicles, ArrowsStepThroughThreeVehiclesAndResetTheLeftModel) {
  MenuLaunch m;
  m.click("PlayButton");
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(on_show(m), P("Bus", ""));
  m.object("Bus").rotate(Vec3(0, 40, 0));  // turned while on show
  m.click("NextCar");
  EXPECT_EQ(on_show(m), P("BikeA", "BuyV2Button"));
  EXPECT_EQ(Main_Menu::Car_Count, 1);
  // The object BikeStartPos holds the pose a model should return to once it is stepped away from,
  // the bus included.
  const Quat display = m.object("BikeStartPos").rotation();
  // A quaternion and its negative are the same rotation, so the dot product is compared by
  // absolute value: 1 means the same pose, whatever the sign.
  EXPECT_NEAR(std::abs(glm::dot(m.object("Bus").rotation(), display)), 1.0f, 1e-5f) << "back to the display pose";
  m.click("NextCar");
  EXPECT_EQ(on_show(m), P("BikeB", "BuyV3Button"));
  // A further step at the last vehicle changes nothing: the index stays at 2 and does not wrap
  // round to the bus.
  m.click("NextCar");
  EXPECT_EQ(on_show(m), P("BikeB", "BuyV3Button"));
  EXPECT_EQ(caption(m), "BikeBCaption");
  EXPECT_EQ(Main_Menu::Car_Count, 2);
  m.click("BackCar");
  EXPECT_EQ(on_show(m), P("BikeA", "BuyV2Button"));
  EXPECT_EQ(caption(m), "BikeACaption");
  // From index 1 the first press reaches the bus and the second has nowhere to go, so the index
  // must stop at 0 and not become negative.
  m.click("BackCar");
  m.click("BackCar");
  EXPECT_EQ(on_show(m), P("Bus", ""));
  EXPECT_EQ(Main_Menu::Car_Count, 0);
}

TEST(FrontendVehicles, BoughtVehiclesShowNoBuyButton) {
  MenuLaunch m;
  // Exactly the price of vehicle 2, so vehicle 3 is still unpaid and must keep its own buy button.
  m.set_prefs("Secore", 1000);
  m.click("PlayButton");
  m.click("NextCar");
  m.click("BuyV2Button");
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(on_show(m), P("BikeA", ""));
  m.click("NextCar");
  EXPECT_EQ(on_show(m), P("BikeB", "BuyV3Button"));
  // Stepping away and back shows the model again, which must not bring back the button of a bought
  // vehicle.
  m.click("BackCar");
  EXPECT_EQ(on_show(m), P("BikeA", ""));
}

// The menu shows the vehicle that will be driven, also when it loads with a kept index.
TEST(FrontendVehicles, AReloadedMenuShowsTheKeptVehicle) {
  struct Case {
    int steps;
    bool owned;
    std::pair<std::string, std::string> shown;
  };
  // The steps are also the expected index. The last two rows differ only in ownership, so they
  // show that the reloaded menu decides on the buy button from the saved key and not only from the
  // index.
  const Case cases[] = {{0, false, {"Bus", ""}},
                        {1, false, {"BikeA", "BuyV2Button"}},
                        {2, false, {"BikeB", "BuyV3Button"}},
                        {2, true, {"BikeB", ""}}};
  for (const Case& c : cases) {
    MenuLaunch m;
    if (c.owned) m.set_prefs("Bike3", 1);
    for (int i = 0; i < c.steps; ++i) m.script<Main_Menu>().nextcar();
    // Car_Count is a static member, so it outlives the scene's scripts. Objects and scripts are
    // looked up by name or type again after the load, with no pointer kept from before it.
    m.script<Main_Menu>().Load_Active();
    m.seconds(2.0);
    m.frames(1);
    EXPECT_EQ(Main_Menu::Car_Count, c.steps);
    EXPECT_EQ(on_show(m), c.shown) << c.steps << (c.owned ? " owned" : "");
    const char* captions[] = {"BusCaption", "BikeACaption", "BikeBCaption"};
    EXPECT_EQ(caption(m), captions[c.steps]) << c.steps;
  }
}

// The strip records a purchase under "Buyed2" and the browser under "Bike2", while both spend from
// the same "Secore" balance. A purchase in one therefore lowers the coins of the other but does
// not mark the vehicle as owned there.
TEST(FrontendVehicles, TheShopStripKeepsItsOwnOwnership) {
  MenuLaunch m;
  m.set_prefs("Secore", 3000);
  m.click("PlayButton");
  EXPECT_FALSE(m.active("ShopBuy2"));
  m.click("ShopNext");
  EXPECT_TRUE(m.active("ShopBuy2"));
  EXPECT_TRUE(m.active("ShopBack"));
  m.click("ShopBuy2");
  EXPECT_EQ(m.prefs("Secore"), 2000);
  EXPECT_EQ(m.prefs("Buyed2"), 1);
  // The log holds the balance from before the purchase, 3000, although 2000 is already saved.
  EXPECT_TRUE(m.world().log().contains("3000"));
  EXPECT_TRUE(m.active("ShopBuy2")) << "until the next frame";
  m.frames(1);
  EXPECT_FALSE(m.active("ShopBuy2"));
  m.click("ShopBack");
  m.frames(1);
  EXPECT_FALSE(m.active("ShopBuy2")) << "a bought vehicle's button never comes back";
  // The browser's own key is apart: it still offers vehicle 2.
  m.click("NextCar");
  EXPECT_TRUE(m.active("BuyV2Button"));
  // 1999 is not enough for the strip's vehicle 3, so the call must raise the strip's own notice
  // and leave the balance alone.
  m.set_prefs("Secore", 1999);
  m.script<BUY_Vehicals>().BuyV3();
  EXPECT_TRUE(m.active("ShopCoinsLow"));
  EXPECT_EQ(m.prefs("Secore"), 1999);
  // Here a step along the strip takes the notice down, with no close button pressed.
  m.click("ShopNext");
  EXPECT_FALSE(m.active("ShopCoinsLow"));
}

// The fields after the click are what must hold once it is done: both buy buttons, the back arrow,
// then the two counters.
TEST(FrontendVehicles, ShopStripArrowsFollowTheirTwoCounters) {
  struct Step {
    const char* click;
    bool buy2, buy3, previous;
    int next, back;
  };
  // The rows form one walk, each starting from the counters the row before left, so their order
  // matters. Rows two and five both end at 0/0 but differ in the back arrow, so the arrow cannot
  // be worked out from the counters alone.
  const Step walk[] = {
      {"Click_Back", false, false, false, 0, 1},  // from 0/0: hides Buy2 and the back arrow
      {"Click_Back", true, false, false, 0, 0},   // back is 1: Buy2 again
      {"Click_Next", true, false, true, 1, 0},
      {"Click_Next", false, true, true, 1, 1},
      {"Click_Back", true, false, true, 0, 0},
  };
  MenuLaunch m;
  m.click("PlayButton");
  BUY_Vehicals& strip = m.script<BUY_Vehicals>();
  for (const Step& s : walk) {
    // The handlers are called directly because the first row hides the back arrow, which a player
    // could then not press for the second.
    if (std::string(s.click) == "Click_Back") strip.Click_Back();
    else strip.Click_Next();
    EXPECT_EQ(m.active("ShopBuy2"), s.buy2) << s.click;
    EXPECT_EQ(m.active("ShopBuy3"), s.buy3) << s.click;
    EXPECT_EQ(m.active("ShopBack"), s.previous) << s.click;
    EXPECT_EQ(strip.Next, s.next) << s.click;
    EXPECT_EQ(strip.back, s.back) << s.click;
  }
}

TEST(FrontendVehicles, BikeColourArrowsRecolourTheSharedBikeMaterial) {
  struct Step {
    const char* click;
    Color colour;
    bool n1, n2, p1, p2;
  };
  // Each row gives the colour and the arrows left up after its click. Going back with
  // BikeColorBack2 restores the arrows of the first row but paints a colour of its own, so a
  // colour is tied to the arrow pressed and not to a position in a list.
  const Step walk[] = {
      {"BikeColorNext1", color8(163, 0, 0, 255), false, true, true, false},
      {"BikeColorNext2", color8(0, 163, 1, 255), false, false, false, true},
      {"BikeColorBack2", color8(135, 150, 0, 255), false, true, true, false},
      {"BikeColorBack1", color8(163, 0, 0, 255), false, true, true, false},
  };
  MenuLaunch m;
  m.click("PlayButton");
  // Fetched once, because the arrows must change this one material in place; a replaced material
  // would leave this pointer with its old colour.
  Material* frame = m.world().assets().material("bike_frame");
  for (const Step& s : walk) {
    m.click(s.click);
    EXPECT_EQ(frame->color, s.colour) << s.click;
    EXPECT_EQ(m.active("BikeColorNext1"), s.n1) << s.click;
    EXPECT_EQ(m.active("BikeColorNext2"), s.n2) << s.click;
    EXPECT_EQ(m.active("BikeColorBack1"), s.p1) << s.click;
    EXPECT_EQ(m.active("BikeColorBack2"), s.p2) << s.click;
  }
  // The showroom bikes are the game's own models: their frames wear the material the arrows paint.
  for (const char* bike : {"BikeA", "BikeB"}) {
    SceneObject* part = m.object(bike).find_child("Lean");
    part = part ? part->find_child("Frame") : nullptr;
    // A missing "Lean" or "Frame" both end as null here, and the assertion stops the test before
    // the pointer is used.
    ASSERT_NE(part, nullptr) << bike;
    // This compares the material's address, not its colour, so an equal-looking copy would fail.
    EXPECT_EQ(part->get_component<MeshRenderer>()->sharedMaterial, frame) << bike;
  }
}

TEST(FrontendVehicles, TheBusTurnsOnceWhenItFirstAppears) {
  MenuLaunch m;
  const Quat display = m.object("BikeStartPos").rotation();
  const Quat bus = m.object("Bus").rotation();
  // Taking the display pose out leaves just the extra turn, in the model's own axes; a turn about
  // the vertical has no x or z part.
  const Quat turn = glm::inverse(display) * bus;  // about the model's own vertical axis only
  EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turn.z, 0.0f, 1e-6f);
  // For a turn about y the quaternion's y is the sine of half the angle, hence the doubled
  // arcsine.
  const float turned = glm::degrees(2.0f * std::asin(std::abs(turn.y)));
  // That is about 0.033 degrees. A second turn would give about 0.067, well outside the tolerance.
  EXPECT_NEAR(turned, 2.0f / 60.0f, 1e-3f);  // twice one frame of game time, in degrees
  // Thirty more frames must leave the rotation exactly equal, so the turn does not go on.
  m.frames(30);
  EXPECT_EQ(m.object("Bus").rotation(), bus);
}

}  // namespace
}  // namespace r20
