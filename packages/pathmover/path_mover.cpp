/*
 * Walks an object along a route that is fixed the first time it is enabled. Either update or
 * fixed_update calls advance, depending on whether the object has a live body, so the two never
 * move it in the same state. The flags for started, paused and finished gate every step, and
 * finishing is final because nothing here clears it.
 */
#include "packages/pathmover/path_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

void PathMover::on_enable() {
  if (started_) return;
  started_ = true;
  // A copy: later changes to points or to the path's children do not alter the route.
  route_ = points;
  if (route_.empty())
    if (const SceneObject* p = path.get())
      for (const SceneObject* c : p->children()) route_.push_back(c->position());
  if (route_.empty()) finished_ = true;  // nowhere to go; no end event either
}

void PathMover::Pause(float seconds) {
  paused_ = true;
  // Zero or less stores -1, which update never treats as a time to resume.
  resume_at_ = seconds > 0.0f ? world().game_time() + seconds : -1.0;
}

void PathMover::Resume() {
  paused_ = false;
  resume_at_ = -1.0;
}

// Looked up once: components are never taken off an object, only the object removed.
bool PathMover::has_body() const {
  if (!body_looked_up_) {
    body_ = Ref<RigidBody>(object().get_component<RigidBody>());
    body_looked_up_ = true;
  }
  const RigidBody* rb = body_.get();
  return rb && rb->live();
}

void PathMover::update() {
  if (paused_ && resume_at_ >= 0.0 && world().game_time() + 1e-6 >= resume_at_) Resume();
  if (!has_body()) advance(world().delta_time());
}

void PathMover::fixed_update() {
  if (has_body()) advance(world().fixed_delta_time());
}

void PathMover::advance(float dt) {
  if (!started_ || paused_ || finished_ || dt <= 0.0f) return;
  SceneObject& o = object();
  Vec3 pos = o.position();
  float left = speed * dt;
  Vec3 heading(0.0f);
  // A path of points on top of each other must not spin here for ever.
  for (std::size_t guard = 4 * route_.size() + 4; left > 0.0f && !finished_ && guard > 0; --guard) {
    // One step can pass several points: with 0.5 m left and the next point 0.2 m away, it lands
    // there and spends the other 0.3 m on the following leg.
    const Vec3 to = route_[next_] - pos;
    const float d = glm::length(to);
    if (d > 1e-6f) heading = to / d;
    if (d > left) {
      pos += to * (left / d);
      break;
    }
    pos = route_[next_];
    left -= d;
    if (next_ + 1 < route_.size()) {
      ++next_;
    } else if (loop && route_.size() > 1) {
      next_ = 0;
    } else {
      finished_ = true;
    }
  }
  // A purely vertical leg, or no movement at all, leaves the rotation as it is.
  if (faceDirection && glm::length(Vec3(heading.x, 0.0f, heading.z)) > 1e-4f) {
    // Placed and turned at once: the object and its children are told once.
    const Quat now = o.rotation();
    const Quat want = look_rotation(heading);
    const Quat turn = glm::normalize(glm::inverse(now) * want);
    // The w of a unit quaternion is the cosine of half the angle. Its absolute value picks the
    // shorter way round, and the cap at 1 keeps rounding from making acos return NaN.
    const float angle = glm::degrees(2.0f * std::acos(std::min(std::fabs(turn.w), 1.0f)));
    const float step = turnSpeed * dt;
    // At 360 degrees per second and a 0.02 s step it may turn 7.2 degrees, so a 90 degree turn is
    // slerped by 0.08.
    o.set_pose(pos, turnSpeed <= 0.0f || angle <= step ? want : glm::slerp(now, want, step / angle));
  } else {
    o.set_position(pos);
  }
  // Reached with finished_ set only in the step that ends the route, since later calls return at
  // the top.
  if (finished_)
    for (const ClickBinding& b : onPathEnd)
      if (b.target_object && b.op) b.op->call(*b.target, b.arg);
}

void PathMover::reflect(TypeBuilder<PathMover>& t) {
  t.field("points", &PathMover::points)
      .field("path", &PathMover::path)
      .field("speed", &PathMover::speed)
      .field("loop", &PathMover::loop)
      .field("faceDirection", &PathMover::faceDirection)
      .field("turnSpeed", &PathMover::turnSpeed)
      .field("onPathEnd", &PathMover::onPathEnd)
      .op("Pause", &PathMover::Pause)
      .op("Resume", &PathMover::Resume);
}

}  // namespace r20
