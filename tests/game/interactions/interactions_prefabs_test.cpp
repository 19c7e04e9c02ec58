// Every reusable interaction prefab loads (instantiate) and carries the script it is for, wired.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/scene/assets.h"
#include "engine/scene/loader.h"
#include "tests/game/interactions/interactions_fixture.h"

namespace r20::test {
namespace {

// Instantiates the listed prefabs one after another in a single world, looks for the named script
// anywhere in the copy, runs the copy for two frames and destroys it. The table is also compared
// with the folder, so a prefab file added without a row fails the test. Because the copies share
// one world, its log gathers the messages of the whole run and is searched once at the end.
struct PrefabCase {
  const char* file;
  const char* script;  // a script somewhere in the copy
};

const PrefabCase kPrefabs[] = {
    {"pickup_stop.json", "pickpassanger"},     {"pickup_stop_door.json", "PickPessenger2"},
    {"dropoff_stop.json", "droppassangers"},   {"door.json", "Doors"},
    {"yielding_traffic.json", "avoidtrafic"},  {"braking_traffic.json", "BreakONBusColision"},
    {"station_mover.json", "_Move"},           {"boom_gate.json", "Gate_open"},
    {"water_hazard.json", "BoxCollider"},      {"fire_hazard.json", "ParticleSystem"},
    {"coin.json", "ThoraRotation"},            {"timescale_marker.json", "BoxCollider"},
    {"hitter.json", "HitterInteractable"},     {"falling_prop.json", "hitbox"},
    {"knockdown_box.json", "boxhit"},          {"ragdoll.json", "RigidBody"},
    {"track_contact.json", "BoxCollider"},     {"bike_sensors.json", "Bike_Collides"},
    {"ramp.json", "SpeedUpBike"},              {"sky_dome.json", "ReverseNormals"},
};

// Depth first: the object's own components, then each child's subtree, so a script on a nested
// part counts as much as one on the root. The type name must match exactly.
bool carries(const SceneObject& o, std::string_view type) {
  for (const auto& c : o.components())
    if (c->type_name() == type) return true;
  for (const SceneObject* child : o.children())
    if (carries(*child, type)) return true;
  return false;
}

TEST(InteractionsPrefabs, EveryPrefabInstantiatesWithItsScript) {
  Rig r;
  std::set<std::string> listed;
  for (const PrefabCase& c : kPrefabs) {
    SCOPED_TRACE(c.file);
    listed.insert(c.file);
    const Prefab* p = nullptr;
    // A failed ASSERT leaves the whole test, so the prefabs after it go unchecked; the trace above
    // names the file that stopped it.
    ASSERT_NO_THROW(p = r.w().assets().prefab(std::string("prefabs/interactions/") + c.file));
    SceneObject* copy = nullptr;
    ASSERT_NO_THROW(copy = instantiate(r.w(), *p, Vec3(0, 0, 500), Quat(1, 0, 0, 0)));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(carries(*copy, c.script));
    EXPECT_EQ(copy->position(), Vec3(0, 0, 500));
    r.frames(2);  // wakes and runs a frame without errors
    r.w().destroy(copy);
    // Gives the world a frame after the destroy, before the next copy is placed at the same spot.
    r.frames(1);
  }
  for (const auto& e : std::filesystem::directory_iterator(real_assets() / "prefabs/interactions"))
    EXPECT_TRUE(listed.count(e.path().filename().string())) << e.path() << " has no case here";
  // A plain substring match: a line fails wherever these three characters stand in a row, so
  // messages logged on a normal load must not contain them.
  for (const std::string& line : r.w().log().lines()) EXPECT_EQ(line.find("no "), std::string::npos) << line;
}

}  // namespace
}  // namespace r20::test
