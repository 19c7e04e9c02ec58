// The body that stands for a wired object: its own first, else the first one on an active object
// below it, so a scene may wire the parent of the three selectable vehicles.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wired_body.h"
#include "tests/helpers/launch.h"

namespace r20::test {

TEST(WiredBody, OwnBodyFirstThenTheFirstActiveOneBelow) {
  Launch l;
  World& w = l.world();
  SceneObject* vehicles = w.create_object("Vehicles");
  SceneObject* bus = w.create_object("Bus", vehicles, false);  // not chosen: inactive
  SceneObject* bike = w.create_object("Bike", vehicles);
  SceneObject* seat = w.create_object("Seat", bike);
  SceneObject* bare = w.create_object("Bare");
  auto* bus_body = bus->add_component<RigidBody>();
  auto* bike_body = bike->add_component<RigidBody>();
  auto* seat_body = seat->add_component<RigidBody>();
  w.adopt(vehicles);
  w.adopt(bare);

  struct Case {
    ObjectRef wired;
    RigidBody* want;
  };
  const Case cases[] = {
      {vehicles, bike_body},  // the inactive bus is passed over
      {bike, bike_body},      // its own before its child's
      {seat, seat_body},
      {bus, bus_body},        // wired directly, an inactive object still has its own body
      {bare, nullptr},
      {ObjectRef(), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(body_of(c.wired), c.want) << (c.wired ? c.wired->name() : "unset");

  set_body_kinematic(vehicles, true);
  EXPECT_TRUE(bike_body->is_kinematic());
  EXPECT_FALSE(bus_body->is_kinematic());
  set_body_kinematic(vehicles, false);
  EXPECT_FALSE(bike_body->is_kinematic());
  set_body_kinematic(ObjectRef(), true);  // an unset reference is left alone
}

}  // namespace r20::test
