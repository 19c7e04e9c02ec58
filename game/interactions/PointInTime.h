#pragma once
// One recorded pose of the rewind recorder.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace r20 {

struct PointInTime {
  Vec3 position;
  Quat rotation;

  PointInTime(const Vec3& position_, const Quat& rotation_) : position(position_), rotation(rotation_) {}
};

// The history is recorded while the game runs: the console can print and count it, but a scene
// cannot fill it.
template <>
struct FieldTraits<std::vector<PointInTime>> {
  static constexpr const char* kind = "a recorded history (not set by scenes)";
  static void load(std::vector<PointInTime>&, const Json&, LoadContext&) { throw FieldError{"", kind}; }
  static std::string print(const std::vector<PointInTime>& v);
};

}  // namespace r20
