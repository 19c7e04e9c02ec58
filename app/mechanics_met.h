#pragma once
// What one level run met: every trigger in the level's group that carries a script is a placed
// mechanic of that script's type; each time the player's vehicle (the body tagged "Player")
// enters one, physics tells us. A hazard that would end the run cannot be entered in a completed
// one, so the run also watches each placed trigger's danger margin: the trigger's box grown by
// kMargin metres on every side. A placed trigger whose margin the vehicle's own collision boxes
// reached without the vehicle ever entering the trigger was passed: the driver went close by and
// steered, braked or timed the gap to stay out. Printed beside the outcome as
//   met: TYPE met/placed entries=N passed=P; ...
// where `met` counts the placed triggers entered at least once and `passed` those only passed.
// The scripts know nothing of it.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class World;
class Collider;
class BoxCollider;

class MechanicsMet {
 public:
  static constexpr float kMargin = 1.5f;

  // Records the triggers that are live under the level group (what only another vehicle would
  // meet stays in that vehicle's inactive kit) and starts counting. Returns false while the group
  // is not there yet.
  bool start(World& world, int level);
  // Checks the driving vehicle against every placed trigger's danger margin; once a frame.
  void frame(World& world);
  void stop(World& world);
  void print(std::ostream& out) const;

  // A box collider as a box in the world: its centre, its unit axes and its half sizes in metres.
  struct Obb {
    Vec3 centre;
    Vec3 axis[3];
    Vec3 half;
  };

 private:
  struct Watched {
    ObjectRef object;  // the box is used only while its object is there
    BoxCollider* box;
    // The box grown by the margin, kept while its object stays where it was (most triggers
    // never move): worked out again when the transform version or the box changes.
    Obb grown{};
    std::uint32_t version = 0;
    Vec3 center{0.0f}, size{0.0f};
    bool known = false;
  };
  struct Placed {
    ObjectRef object;
    std::vector<Watched> triggers;  // the boxes of the triggers that make it, for the margin
    bool met = false;
    bool near = false;  // the vehicle reached its danger margin
    std::uint64_t last_step = ~std::uint64_t{0};  // a body with several colliders enters once
  };
  struct Kind {
    std::vector<Placed> placed;
    int entries = 0;
  };
  void entered(const Collider& trigger, const Collider& other);
  // Whether any of the vehicle's boxes reaches within `margin` of the trigger's box.
  static bool near_any(Watched& trigger, const std::vector<Obb>& body, float margin);

  std::map<std::string, Kind> kinds_;
  ObjectRef vehicle_;  // the driving vehicle's body object
  const class PhysicsWorld* physics_ = nullptr;
  // Scratch kept between frames, so that watching allocates nothing once it runs.
  std::vector<BoxCollider*> body_;
  std::vector<Obb> body_obbs_;
};

// True when box `b` overlaps box `a` grown by `margin` metres on every side (a box with square
// corners). Exposed for tests.
bool within_margin(const BoxCollider& a, const BoxCollider& b, float margin);

}  // namespace r20
