/*
 * Prints a recorded history as a bracketed list of positions, leaving the rotations out; an empty
 * history gives "[]".
 */
#include "game/interactions/PointInTime.h"

namespace r20 {

std::string FieldTraits<std::vector<PointInTime>>::print(const std::vector<PointInTime>& v) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) s += ", ";
    s += FieldTraits<Vec3>::print(v[i].position);
  }
  return s + "]";
}

}  // namespace r20
