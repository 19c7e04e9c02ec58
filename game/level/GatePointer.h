#pragma once
// The HUD's pointer to where the driver goes next: the nearest gate not yet passed, or the
// finish once every gate is behind. A marker slides along a strip at the top of the screen by
// the bearing from the vehicle's heading (centre: straight ahead, the ends: 90 degrees or more
// to that side), and a label names the target and its distance.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class Text;
struct TypeInfo;

class GatePointer final : public Behaviour {
  R20_COMPONENT(GatePointer)
 public:
  ObjectRef marker;      // slid along the strip by its UiRect offset
  Ref<Text> label;
  float range = 220.0f;  // reference pixels from the centre to an end of the strip

  void late_update() override;

  // Where the target lies, seen from `from` facing `forward`: degrees, positive to the right.
  static float bearing(const Vec3& from, const Vec3& forward, const Vec3& target);

 private:
  SceneObject* next_target(const Vec3& from, bool& finish);

  // Kept between frames so that a steady frame allocates nothing.
  std::vector<Component*> found_;
  // The two script types looked up once: the registry does not change during a run.
  const TypeInfo* gate_type_ = nullptr;
  const TypeInfo* finish_type_ = nullptr;
  bool types_found_ = false;
  int shown_metres_ = -1;
  int shown_kind_ = -1;  // 0 gate, 1 finish; +2 when behind
};

}  // namespace r20
