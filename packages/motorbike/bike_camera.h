#pragma once
// The motorbike camera. It sits at its current view point (one of the bike's view point objects,
// by `viewIndex`), taken along the bike's heading only so the picture doesn't rock with the bike,
// and looks at the rider figure. A view point at the rider (a first-person view) looks ahead
// along the bike instead and hides the rider's meshes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class BikeCamera final : public Behaviour {
  R20_COMPONENT(BikeCamera)
 public:
  ObjectRef target;                  // the bike
  std::int32_t viewIndex = 0;        // which of viewPoints it uses
  std::vector<ObjectRef> viewPoints; // objects on the bike
  ObjectRef rider;                   // the rider figure
  float smoothing = 8.0f;            // per second (0 = at once)
  float turnSmoothing = 5.0f;        // per second

  // Goes to the next view point (a "change view" button).
  void NextView();
  void late_update() override;

 private:
  Vec3 offset() const;  // of the view point from the bike, in the bike's own axes
  void show_rider(bool shown);
  ObjectRef followed_;
  Vec3 heading_{0, 0, 1};
  ObjectRef hidden_;  // the rider whose meshes this camera hid
};

}  // namespace r20
