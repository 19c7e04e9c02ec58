// Which vehicle the player drives: cameraSwitch for the chosen vehicle, BikeSwitch between bikes.
#include <gtest/gtest.h>

#include "engine/scene/loader.h"
#include "game/frontend/Main_Menu.h"
#include "game/interactions/BikeSwitch.h"
#include "packages/motorbike/bike_camera.h"
#include "packages/motorbike/bike_control.h"
#include "packages/vehicle/vehicle_camera.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

// A launch on its own assets folder holding one scene; removed afterwards.
class SwitchScene {
 public:
  // assets_ is declared before launch_, so the folder exists by the time the launch is given it.
  // The empty second field asks for a fresh data folder; of the flags only physics is on.
  explicit SwitchScene(const std::string& objects, int vehicle = 0)
      : assets_(temp_dir("switch-assets")), launch_(LaunchSetup{assets_, {}, false, true, false}) {
    // Class-wide, so it is set after the launch is built and before the frame in which the scene's
    // scripts start.
    Main_Menu::Car_Count = vehicle;
    load_scene_file(launch_.world(), launch_.write_asset("scenes/s.json", "{\"objects\": [" + objects + "]}"));
    launch_.frames(1);
  }
  // This body runs before the members are destroyed, so the assets folder goes while the launch
  // still stands; the launch then removes its own data folder.
  ~SwitchScene() {
    std::filesystem::remove_all(assets_);
  }
  World& w() { return launch_.world(); }
  // The result of the search is dereferenced unchecked, so the name must be in the scene.
  SceneObject& get(const std::string& name) { return *w().find_any(name); }

 private:
  std::filesystem::path assets_;
  Launch launch_;
};

// Every car starts inactive, so an active one after the first frame was switched on by the script.
// The id serves references such as "#car0", the name serves the test's lookups.
std::string car(int i) {
  const std::string n = std::to_string(i);
  return R"({"id": "car)" + n + R"(", "name": "Car)" + n + R"(", "active": false})";
}

TEST(CameraSwitch, ActivatesTheChosenVehicleAndPointsTheCameraAtIt) {
  const std::string scene = car(0) + "," + car(1) + "," + car(2) + R"(,
    {"id": "keep", "name": "Keep"},
    {"id": "cam", "name": "DriveCamera", "components": [{"type": "VehicleCamera", "target": "#keep"}]},
    {"name": "Switch", "components": [{"type": "cameraSwitch", "cam": "#cam", "cars": ["#car0", "#car1", "#car2"]}]})";
  // 3 and -1 lie just outside the list of three: no car becomes active and the camera keeps the
  // target the scene gave it.
  for (int vehicle : {0, 1, 2, 3, -1}) {
    SCOPED_TRACE("vehicle " + std::to_string(vehicle));
    SwitchScene s(scene, vehicle);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.get("Car" + std::to_string(i)).active_self(), i == vehicle);
    const std::string followed = vehicle >= 0 && vehicle < 3 ? "Car" + std::to_string(vehicle) : "Keep";
    EXPECT_EQ(s.get("DriveCamera").get_component<VehicleCamera>()->target.get(), &s.get(followed));
  }
}

// Three bikes, each with two view points and a rider; bike 0's input flag starts set.
std::string bikes(int current) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    // Each bike ends in a comma, which stays valid JSON because the spare object always follows
    // the last one. The bikes stand 10 apart on x, without gravity.
    out += R"({"id": "bike)" + n + R"(", "name": "Bike)" + n + R"(", "position": [)" + std::to_string(i * 10) +
           R"(, 1, 0], "components": [{"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
        {"type": "BikeControl", "activeControl": )" + (i == 0 ? "true" : "false") +
           R"(, "settings": {"viewPoints": ["#v)" + n + R"(a", "#v)" + n + R"(b"], "rider": "#r)" + n + R"("}}],
      "children": [{"id": "v)" + n + R"(a", "name": "View)" + n + R"(A"}, {"id": "v)" + n + R"(b", "name": "View)" + n +
           R"(B"}, {"id": "r)" + n + R"(", "name": "Rider)" + n + R"("}]},)";
  }
  return out + R"({"id": "spare", "name": "Spare"},
    {"id": "cam", "name": "BikeCam", "components": [{"type": "BikeCamera", "target": "#spare", "viewIndex": 1}]},
    {"name": "Switch", "components": [{"type": "BikeSwitch", "Bikes": ["#bike0", "#bike1", "#bike2"],
      "MyCamera": "#cam", "current": )" + std::to_string(current) + "}]}";
}

// What a scene should look like after a switch: the input flag of each bike, and the name and view
// index the camera ends up with.
struct Expect {
  bool flags[3];
  const char* followed;  // the camera's target
  int view;
};

void check(SwitchScene& s, const Expect& e) {
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(s.get("Bike" + std::to_string(i)).get_component<BikeControl>()->activeControl, e.flags[i]) << "bike " << i;
  const BikeCamera& cam = *s.get("BikeCam").get_component<BikeCamera>();
  EXPECT_EQ(cam.target.get(), &s.get(e.followed));
  EXPECT_EQ(cam.viewIndex, e.view);
  const std::string followed = e.followed;
  // Only a followed bike has view points and a rider to compare. The digit after "Bike" picks
  // them: "Bike2" expects View2A, View2B and Rider2. For "Spare" this part is skipped.
  if (followed.rfind("Bike", 0) == 0) {
    const std::string n = followed.substr(4);
    ASSERT_EQ(cam.viewPoints.size(), 2u);
    EXPECT_EQ(cam.viewPoints[0].get(), &s.get("View" + n + "A"));
    EXPECT_EQ(cam.viewPoints[1].get(), &s.get("View" + n + "B"));
    EXPECT_EQ(cam.rider.get(), &s.get("Rider" + n));
  }
}

TEST(BikeSwitch, StartHandsTheCameraToTheCurrentBikeOnly) {
  SwitchScene ridden(bikes(1));
  // The scene gives the camera view 1, so the 0 expected here shows that the start resets the view
  // as well as the target.
  check(ridden, {{true, true, false}, "Bike1", 0});  // bike 0 keeps its scene flag
  SwitchScene outside(bikes(5));
  check(outside, {{true, false, false}, "Spare", 1});  // nothing changes
}

TEST(BikeSwitch, CurrentBikeActiveMovesInputAndCamera) {
  struct Case {
    int index;
    Expect after;
  };
  const Case cases[] = {
      {2, {{false, false, true}, "Bike2", 0}},
      {0, {{true, false, false}, "Bike0", 0}},
      {7, {{false, false, false}, "Bike1", 1}},   // out of range: every flag off, camera stays
      {-1, {{false, false, false}, "Bike1", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    // A new scene for each row, so that no switch made by an earlier row carries over.
    SwitchScene s(bikes(1));
    // The start has already put the view at 0. Setting it to 1 makes a reset visible, and in the
    // out-of-range rows it shows that the view is left alone.
    s.get("BikeCam").get_component<BikeCamera>()->viewIndex = 1;  // the player changed view
    s.w().find_component<BikeSwitch>()->CurrentBikeActive(c.index);
    check(s, c.after);
  }
}

TEST(BikeSwitch, ChoosingTheBikeAlreadyRiddenResetsTheView) {
  SwitchScene s(bikes(1));
  s.get("BikeCam").get_component<BikeCamera>()->viewIndex = 1;
  s.w().find_component<BikeSwitch>()->CurrentBikeActive(1);
  // Bike 0's flag is now off, unlike after the start: choosing a bike clears the others even when
  // the chosen one does not change.
  check(s, {{false, true, false}, "Bike1", 0});
  EXPECT_EQ(s.w().find_component<BikeSwitch>()->current, 1);
}

}  // namespace
}  // namespace r20::test
