#pragma once
// The autopilot of one launch: when it is on, the player's vehicle (the live Vehicle on the active
// object tagged "Player" that answers the player) asks it for its input at every physics step
// instead of reading the keys. It follows the live DrivingLine nearest the vehicle, found again
// whenever the old one is gone or inactive (a level change), with pure-pursuit steering that looks
// further ahead the faster it goes; it slows for bends and for the line's speed limits in time to
// make them, and backs off a little when it is stuck against something.
// A frozen vehicle never asks, so the autopilot never drives one.
//
// It keeps the line's lane offsets for its kind of vehicle (around what would harm it) and waits
// for bodies with the line's yield tag that are on, or about to be on, the road ahead. The
// reference driver (set_reference) is the same driver without either: it keeps to the centre
// line at the same speeds and waits for no one, to show what the mechanics cost a careless one.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "packages/vehicle/auto_driver.h"

namespace r20 {

class World;
class Vehicle;
class DrivingLine;
class SceneObject;

class Autopilot final : public AutoDriver {
 public:
  explicit Autopilot(World& world);  // takes the world's driver seat

  static void set_enabled(World& world, bool on);
  static bool enabled(World& world);
  static void set_reference(World& world, bool on);

  bool on() const override { return on_; }
  void set_on(bool on);
  void set_reference(bool on) { reference_ = on; }
  bool reference() const { return reference_; }

  DriveInput drive(const Vehicle& vehicle, float dt) override;

  // Progress on the current line, for tests and the console.
  const DrivingLine* line() const;
  float progress() const { return progress_; }  // metres along the line
  float length() const { return arc_.empty() ? 0.0f : arc_.back(); }
  bool finished() const { return finished_; }

 private:
  bool acquire(const Vehicle& v);
  void locate(const Vec3& pos, bool everywhere);
  Vec3 point_at(float s) const;
  float target_speed(const Vehicle& v, float speed) const;
  // The slowest speed that still stops short of traffic crossing or sharing the way ahead.
  float yield_speed(const Vehicle& v, float dt);

  World& world_;
  bool on_ = false;
  bool reference_ = false;
  Ref<DrivingLine> line_;
  ObjectRef vehicle_;
  std::vector<Vec3> points_;   // world space
  std::vector<float> arc_;     // metres from the start to each point
  std::vector<float> limit_;   // m/s at each point: the line's limit and the bend's
  float cruise_ = 0.0f;        // m/s, 0 = the vehicle's top speed
  std::size_t segment_ = 0;
  float progress_ = 0.0f;
  bool finished_ = false;
  float stuck_ = 0.0f;         // seconds pushing without moving
  float backing_ = 0.0f;       // seconds of reversing left
  float back_steer_ = 0.0f;
  struct Seen {
    ObjectRef object;
    Vec3 position;
    Vec3 velocity;
  };
  std::vector<Seen> traffic_;  // the yield-tag bodies of the last step, to judge their motion
  std::vector<Seen> traffic_next_;  // this step's, swapped into traffic_ at its end
  std::vector<SceneObject*> scratch_;
};

}  // namespace r20
