#pragma once
// A cut-scene camera that keeps its subject in view: every late step it turns toward the subject
// (`target`, or else the active object tagged `targetTag`), and when the subject is farther than
// `maxDistance` it moves along after it, keeping its height above the subject. Used by the ramp's
// jump camera (the flying bike) and the finish camera (the arriving vehicle).
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class TrackingCamera final : public Behaviour {
  R20_COMPONENT(TrackingCamera)
 public:
  ObjectRef target;
  std::string targetTag = "Player";
  float lookHeight = 1.0f;    // metres above the subject's origin looked at
  float maxDistance = 0.0f;   // 0: the camera stays where it stands
  float turnSmoothing = 0.0f; // per second (0 = at once)

  void late_update() override;

 private:
  SceneObject* subject() const;
};

}  // namespace r20
