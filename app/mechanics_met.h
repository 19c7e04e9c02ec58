#pragma once
// What one level run met: every trigger in the level's group that carries a script is a placed
// mechanic of that script's type; each time the player's vehicle (the body tagged "Player")
// enters one, physics tells us. Printed beside the outcome as
//   met: TYPE met/placed entries=N; ...
// where `met` counts the placed triggers entered at least once. The scripts know nothing of it.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object_ref.h"

namespace r20 {

class World;
class Collider;

class MechanicsMet {
 public:
  // Records the triggers that are live under the level group (what only another vehicle would
  // meet stays in that vehicle's inactive kit) and starts counting. Returns false while the group
  // is not there yet.
  bool start(World& world, int level);
  void stop(World& world);
  void print(std::ostream& out) const;

 private:
  struct Placed {
    ObjectRef object;
    bool met = false;
    std::uint64_t last_step = ~std::uint64_t{0};  // a body with several colliders enters once
  };
  struct Kind {
    std::vector<Placed> placed;
    int entries = 0;
  };
  void entered(const Collider& trigger, const Collider& other);

  std::map<std::string, Kind> kinds_;
  const class PhysicsWorld* physics_ = nullptr;
};

}  // namespace r20
