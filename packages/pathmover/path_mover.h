#pragma once
// Moves its object along a path of points at a steady speed in game time: walking passengers and
// traffic. It sets off the first time it is live (component enabled, object active), so a figure
// whose mover is disabled in the scene stands until a script enables it; disabling it stops it
// where it is and enabling it again carries on. An object with a (kinematic) rigid body is moved
// once per physics step, so triggers and contacts see it move; others once per frame.
// When the last point is reached (and the path does not loop) onPathEnd runs, once.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/ui/widgets.h"

namespace r20 {

class PathMover final : public Behaviour {
  R20_COMPONENT(PathMover)
 public:
  std::vector<Vec3> points;    // world positions, in order
  ObjectRef path;              // or: the children of this object, in order (when points is empty)
  float speed = 1.5f;          // metres per second of game time
  bool loop = false;           // after the last point, on to the first again
  bool faceDirection = true;   // turn to face where it is going
  float turnSpeed = 360.0f;    // degrees per second of turning (0 = at once)
  std::vector<ClickBinding> onPathEnd;

  // Stops; after `seconds` of game time it goes on by itself (0: only Resume() moves it again).
  void Pause(float seconds);
  void Resume();

  bool moving() const { return started_ && !paused_ && !finished_ && live(); }
  bool paused() const { return paused_; }
  bool finished() const { return finished_; }
  std::size_t next_point() const { return next_; }

  void on_enable() override;
  void update() override;
  void fixed_update() override;

 private:
  void advance(float dt);
  bool has_body() const;
  mutable Ref<RigidBody> body_;
  mutable bool body_looked_up_ = false;

  std::vector<Vec3> route_;  // the points it follows (taken when it sets off)
  std::size_t next_ = 0;
  bool started_ = false;
  bool paused_ = false;
  bool finished_ = false;
  double resume_at_ = -1.0;  // game time of an automatic resume, < 0 for none
};

}  // namespace r20
