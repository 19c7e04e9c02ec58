#pragma once
// The line the autopilot drives in one level: a component on an object of the level's group.
//   {"type": "DrivingLine",
//    "points": [[x, y, z], ...],      the line, in the object's own axes (world positions when the
//                                     object sits at the origin unturned), start to end
//    "speeds": [km/h, ...],           optional, one per point: the most the autopilot may drive
//                                     at that point (0 or missing = no limit); slow ramps, stops
//    "cruise": km/h,                  optional: the speed on open road (0 = the vehicle's top speed)
//    "finish": "#id",                 optional: the finish object; the line runs on through it
//                                     instead of stopping at its last point
//    "offsets": [m, ...],             optional, one per point: metres to the right of the line
//                                     that every vehicle keeps there (lane choice around hazards)
//    "carOffsets": [m, ...],          optional: for four-wheeled vehicles, where not 0 instead
//    "bikeOffsets": [m, ...],         optional: the same for motorbikes (what harms one kind may
//                                     not harm the other)
//    "yieldTo": "Tag"}                optional: bodies with this tag that cross or share the road;
//                                     the autopilot waits for them to clear its way
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class DrivingLine final : public Component {
  R20_COMPONENT(DrivingLine)
 public:
  std::vector<Vec3> points;
  std::vector<float> speeds;
  float cruise = 0.0f;
  ObjectRef finish;
  std::vector<float> offsets, carOffsets, bikeOffsets;
  std::string yieldTo;

  // The points in world space, then the finish and a run-out beyond it (when set).
  void world_points(std::vector<Vec3>& out) const;
  // The metres to the right that a vehicle keeps at point i (`car`: a four-wheeled one).
  float offset(std::size_t i, bool car) const;
  // The speed limit at point i in m/s, or 0 for none.
  float limit(std::size_t i) const;
};

}  // namespace r20
