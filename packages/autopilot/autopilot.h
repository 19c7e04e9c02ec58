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
//
// A handicap (set_handicap) makes it drive as a fair human would: slower through bends, braking
// sooner, and a reaction time late on every input. The levels' time limits are judged
// against it, since a player does not drive the perfect line.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "packages/vehicle/auto_driver.h"

namespace r20 {

class World;
class Vehicle;
class DrivingLine;
class SceneObject;

// What a driver gives away against the autopilot's perfect line.
struct Handicap {
  float pace = 1.0f;      // share of the bend speeds it keeps, and of the braking it plans with
  float reaction = 0.0f;  // seconds between the need for an input and the vehicle getting it
  // A fair human: bends taken 15 % slower and braking begun sooner than the autopilot dares,
  // and a fifth of a second late on the wheel and the pedals. On open road a human holds the
  // vehicle's top speed as well as the autopilot does.
  static Handicap fair_human() { return {0.85f, 0.2f}; }
};

class Autopilot final : public AutoDriver {
 public:
  explicit Autopilot(World& world);  // takes the world's driver seat

  static void set_enabled(World& world, bool on);
  static bool enabled(World& world);
  static void set_reference(World& world, bool on);
  static void set_handicap(World& world, const Handicap& h);

  bool on() const override { return on_; }
  void set_on(bool on);
  void set_reference(bool on) { reference_ = on; }
  bool reference() const { return reference_; }
  void set_handicap(const Handicap& h);
  const Handicap& handicap() const { return handicap_; }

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
  // What the driver would ask this step, before the reaction time.
  DriveInput plan(const Vehicle& v, float dt);
  // The input asked for a reaction time ago (the newest when there is none).
  DriveInput react(const DriveInput& now, float dt);

  World& world_;
  bool on_ = false;
  bool reference_ = false;
  Ref<DrivingLine> line_;
  ObjectRef vehicle_;
  std::vector<Vec3> points_;   // world space
  std::vector<float> arc_;     // metres from the start to each point
  std::vector<float> limit_;   // m/s at each point: the line's limit and the bend's
  std::vector<Vec3> heading_;  // the line's unit direction at each point, zero where it has none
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
  Handicap handicap_;
  // The last inputs asked for, one per physics step, so a late driver gets an older one.
  std::array<DriveInput, 64> delayed_{};
  std::size_t delayed_at_ = 0;   // where the next input goes
  std::size_t delayed_len_ = 0;  // how many are held
};

}  // namespace r20
