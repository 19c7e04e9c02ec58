#include "packages/autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "packages/autopilot/driving_line.h"
#include "packages/vehicle/vehicle.h"

namespace r20 {

namespace {
// Of the sideways pull a vehicle's full lock asks for at speed (its `cornering`), the share the
// autopilot allows itself in bends: a bus takes them slower than a motorbike.
constexpr float kLateralShare = 0.7f;
constexpr float kDecel = 4.5f;        // m/s^2 it plans its braking with (the brakes do more)
constexpr float kOffLine = 12.0f;     // metres off the expected place: search the whole line
constexpr float kEndSlack = 1.5f;     // metres from the last point that count as there
constexpr float kStuckAfter = 2.5f;   // seconds pushing without moving
constexpr float kBackFor = 1.5f;      // seconds of reversing to get free
}  // namespace

Autopilot::Autopilot(World& world) : world_(world) { world.service<DriverSeat>().driver = this; }

void Autopilot::set_enabled(World& world, bool on) { world.service<Autopilot>().set_on(on); }
bool Autopilot::enabled(World& world) { return world.service<Autopilot>().on(); }
void Autopilot::set_reference(World& world, bool on) { world.service<Autopilot>().set_reference(on); }

void Autopilot::set_handicap(World& world, const Handicap& h) { world.service<Autopilot>().set_handicap(h); }

void Autopilot::set_handicap(const Handicap& h) {
  handicap_.pace = std::clamp(h.pace, 0.1f, 1.0f);
  handicap_.reaction = std::clamp(h.reaction, 0.0f, 1.0f);
  delayed_len_ = 0;
  line_ = Ref<DrivingLine>();  // the bends' speeds are worked out again for the new pace
}

void Autopilot::set_on(bool on) {
  if (on && !on_) {
    delayed_len_ = 0;
    line_ = Ref<DrivingLine>();  // start afresh: find the line and the place on it again
    vehicle_ = ObjectRef();
  }
  on_ = on;
}

const DrivingLine* Autopilot::line() const { return line_.get(); }

bool Autopilot::acquire(const Vehicle& v) {
  line_ = Ref<DrivingLine>();
  points_.clear();
  const TypeInfo* type = world_.registry().find(DrivingLine::kTypeName);
  if (!type) return false;
  std::vector<Component*> lines;
  world_.find_components(*type, lines);
  const Vec3 pos = v.object().position();
  float best = 1e30f;
  std::vector<Vec3> pts;
  for (Component* c : lines) {
    auto* l = static_cast<DrivingLine*>(c);
    if (!l->live()) continue;
    l->world_points(pts);
    for (const Vec3& p : pts) {
      const float d = glm::length(p - pos);
      if (d < best) {
        best = d;
        line_ = Ref<DrivingLine>(l);
      }
    }
  }
  if (!line_) return false;
  line_->world_points(points_);
  const std::size_t n = points_.size();
  // Lane offsets: sideways from the line, to the right of its direction at each point.
  if (!reference_) {
    const bool car = v.type_name() == "CarController";
    std::vector<Vec3> shifted = points_;
    for (std::size_t i = 0; i < n && i < line_->points.size(); ++i) {
      const float off = line_->offset(i, car);
      if (off == 0.0f) continue;
      const Vec3 d = points_[std::min(i + 1, n - 1)] - points_[i > 0 ? i - 1 : 0];
      const Vec3 flat(d.x, 0.0f, d.z);
      if (glm::length(flat) < 1e-3f) continue;
      const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), flat));
      shifted[i] += right * off;
    }
    points_.swap(shifted);
  }
  arc_.assign(n, 0.0f);
  for (std::size_t i = 1; i < n; ++i) arc_[i] = arc_[i - 1] + glm::length(points_[i] - points_[i - 1]);
  // A bend's limit from its radius: the turn at a point over the line around it.
  const float lateral = kLateralShare * v.cornering;
  limit_.assign(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    float v = line_->limit(i);
    if (i > 0 && i + 1 < n) {
      const Vec3 a = points_[i] - points_[i - 1], b = points_[i + 1] - points_[i];
      const float la = glm::length(a), lb = glm::length(b);
      if (la > 1e-3f && lb > 1e-3f) {
        const float turn = std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
        if (turn > 1e-3f) {
          const float radius = 0.5f * (la + lb) / turn;
          // A driver off the pace takes bends slower; the line's own limits (jumps, stops) are
          // speeds any driver keeps to.
          const float bend = handicap_.pace * std::sqrt(lateral * radius);
          v = v > 0.0f ? std::min(v, bend) : bend;
        }
      }
    }
    limit_[i] = v;
  }
  // Worked out once here rather than for every watched body on every step.
  heading_.assign(n, Vec3(0.0f));
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 dir = points_[std::min(i + 1, n - 1)] - points_[i > 0 ? i - 1 : 0];
    if (glm::length(dir) > 1e-3f) heading_[i] = glm::normalize(dir);
  }
  cruise_ = line_->cruise / 3.6f;
  finished_ = false;
  locate(pos, true);
  return n >= 2;
}

// Finds the nearest point of the line: near the last one, or anywhere.
void Autopilot::locate(const Vec3& pos, bool everywhere) {
  if (points_.size() < 2) return;
  const std::size_t last = points_.size() - 2;
  std::size_t from = 0, to = last;
  if (!everywhere) {
    from = segment_ > 2 ? segment_ - 2 : 0;
    to = std::min(last, segment_ + 8);
  }
  float best = 1e30f;
  for (std::size_t i = from; i <= to; ++i) {
    const Vec3 a = points_[i], ab = points_[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(pos - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(pos - (a + ab * t));
    if (d < best - 1e-4f) {
      best = d;
      segment_ = i;
      progress_ = arc_[i] + t * std::sqrt(len2);
    }
  }
  if (!everywhere && best > kOffLine) locate(pos, true);  // teleported, or thrown off the line
}

Vec3 Autopilot::point_at(float s) const {
  const std::size_t n = points_.size();
  if (s >= arc_.back()) {  // beyond the end: straight on along the last piece
    const Vec3 dir = glm::normalize(points_[n - 1] - points_[n - 2]);
    return points_[n - 1] + dir * (s - arc_.back());
  }
  const auto it = std::upper_bound(arc_.begin(), arc_.end(), std::max(s, 0.0f));
  const std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - arc_.begin(), 1)) - 1;
  const float len = arc_[i + 1] - arc_[i];
  const float t = len > 1e-6f ? (s - arc_[i]) / len : 0.0f;
  return glm::mix(points_[i], points_[i + 1], std::clamp(t, 0.0f, 1.0f));
}

// The fastest speed from which every limit ahead can still be met by braking at kDecel.
float Autopilot::target_speed(const Vehicle& v, float speed) const {
  float target = cruise_ > 0.0f ? cruise_ : 0.95f * v.topSpeed / 3.6f;
  const float decel = kDecel * handicap_.pace;  // a cautious driver brakes sooner
  const float horizon = speed * speed / (2.0f * decel) + 15.0f;
  for (std::size_t i = segment_; i < points_.size(); ++i) {
    const float d = arc_[i] - progress_;
    if (d > horizon) break;
    if (d < -1.0f || limit_[i] <= 0.0f) continue;
    target = std::min(target, std::sqrt(limit_[i] * limit_[i] + 2.0f * decel * std::max(d, 0.0f)));
  }
  if (!line_->finish) {  // stop at the last point
    const float left = std::max(arc_.back() - progress_ - 1.0f, 0.0f);
    target = std::min(target, std::sqrt(2.0f * kDecel * left));
  }
  return target;
}

// Traffic with the line's yield tag: where each body is and how it moves (from the last step);
// one that is within reach of the line ahead now or in the next seconds is waited for, short of
// where it crosses, with room for the vehicle's own length.
float Autopilot::yield_speed(const Vehicle& v, float dt) {
  constexpr float kCorridor = 3.2f;   // metres either side of the line that count as in the way
  constexpr float kGap = 9.0f;        // metres kept between the vehicle's front and the traffic
  constexpr float kForesee = 2.5f;    // seconds of the traffic's motion looked ahead
  constexpr float kReach = 45.0f;     // metres of line ahead that are watched
  if (!line_ || line_->yieldTo.empty()) return 1e9f;
  scratch_.clear();
  world_.find_all_with_tag(line_->yieldTo, scratch_);
  std::vector<Seen>& now = traffic_next_;  // kept between steps so a step allocates nothing
  now.clear();
  float best = 1e9f;
  const float half = 0.5f * std::max(v.wheelbase() + 2.0f, 2.0f);
  // Every watched point lies within the watched stretch's length of the current segment's start
  // (a line is never shorter than its chord): a body farther off than that, plus the corridor and
  // how far it travels in the seconds looked ahead, blocks none of them. A metre of slack covers
  // rounding.
  const bool on_line = segment_ < points_.size();
  const Vec3 anchor = on_line ? points_[segment_] : Vec3(0.0f);
  const float watched = on_line ? kReach + (progress_ - arc_[segment_]) + kCorridor + 1.0f : 0.0f;
  for (SceneObject* o : scratch_) {
    const Vec3 p = o->position();
    Vec3 vel(0.0f);
    for (const Seen& s : traffic_)
      if (s.object == o->ref() && dt > 0.0f) vel = (p - s.position) / dt;
    now.push_back({o->ref(), p, vel});
    // Its heading, once per body rather than once per point of the line.
    const bool moving = glm::length(vel) > 0.5f;
    const Vec3 heading = moving ? glm::normalize(vel) : Vec3(0.0f);
    if (on_line) {
      const float ax = p.x - anchor.x, az = p.z - anchor.z;
      const float travel = std::sqrt(vel.x * vel.x + vel.z * vel.z) * kForesee;
      if (std::sqrt(ax * ax + az * az) - travel > watched) continue;
    }
    // The first place ahead on the line that the body is (or will be) within the corridor of.
    for (std::size_t i = segment_; i < points_.size(); ++i) {
      const float d = arc_[i] - progress_;
      if (d > kReach) break;
      if (d < -2.0f) continue;
      // Traffic that runs along the road (sharing it) is judged where it is; traffic that
      // crosses it, also where it will be.
      const Vec3& dir = heading_[i];
      const float along = moving && dir != Vec3(0.0f) ? std::fabs(glm::dot(dir, heading)) : 1.0f;
      const float foresee = along < 0.7f ? kForesee : 0.0f;
      bool blocks = false;
      for (float t = 0.0f; t <= foresee && !blocks; t += 0.5f) {
        const Vec3 q = p + vel * t;
        const Vec3 off = q - points_[i];
        blocks = std::sqrt(off.x * off.x + off.z * off.z) < kCorridor && std::fabs(off.y) < 4.0f;
      }
      if (!blocks) continue;
      const float room = d - kGap - half;
      best = std::min(best, room > 0.0f ? std::sqrt(2.0f * kDecel * room) : 0.0f);
      break;
    }
  }
  traffic_.swap(now);
  return best;
}

DriveInput Autopilot::drive(const Vehicle& v, float dt) { return react(plan(v, dt), dt); }

DriveInput Autopilot::react(const DriveInput& now, float dt) {
  if (handicap_.reaction <= 0.0f || dt <= 0.0f) return now;
  const std::size_t n = delayed_.size();
  const auto late = static_cast<std::size_t>(std::lround(handicap_.reaction / dt));
  const std::size_t steps = std::min(late, n - 1);
  delayed_[delayed_at_] = now;
  delayed_at_ = (delayed_at_ + 1) % n;
  delayed_len_ = std::min(delayed_len_ + 1, n);
  // Until the driver has been at the wheel a reaction time, the vehicle is held.
  if (delayed_len_ <= steps) return DriveInput::hold();
  return delayed_[(delayed_at_ + n - 1 - steps) % n];
}

DriveInput Autopilot::plan(const Vehicle& v, float dt) {
  const bool lost = !line_ || !line_->live() || points_.size() < 2;
  if (lost && !acquire(v)) return DriveInput::hold();
  const Vec3 pos = v.object().position();
  if (!(vehicle_ == v.object().ref())) {
    vehicle_ = v.object().ref();
    delayed_len_ = 0;
    finished_ = false;
    stuck_ = backing_ = 0.0f;
    locate(pos, true);
  } else {
    locate(pos, false);
  }
  if (arc_.back() - progress_ <= kEndSlack) finished_ = true;
  if (finished_) {
    stuck_ = 0.0f;
    return DriveInput::hold();
  }

  const float speed = v.forward_speed();
  DriveInput in;
  // Pure pursuit: steer onto the arc through the point a look-ahead distance down the line.
  const float ahead = std::clamp(3.0f + 0.45f * std::fabs(speed), 5.0f, 22.0f);
  const Vec3 local = glm::inverse(v.object().rotation()) * (point_at(progress_ + ahead) - pos);
  const float d2 = std::max(local.x * local.x + local.z * local.z, 1e-3f);
  const float curvature = 2.0f * local.x / d2;
  const float lock = std::atan(std::max(v.wheelbase(), 1.0f) * curvature);
  in.steer = local.z > 0.0f ? std::clamp(lock / std::max(v.steer_limit(), 1e-3f), -1.0f, 1.0f)
                            : (local.x >= 0.0f ? 1.0f : -1.0f);

  float target = target_speed(v, std::fabs(speed));
  if (!reference_) target = std::min(target, yield_speed(v, dt));
  const float err = target - speed;
  if (err > 0.0f) {
    in.throttle = std::clamp(0.25f + err / 4.0f, 0.0f, 1.0f);
  } else if (err < -1.0f) {
    in.brake = std::clamp(-err / 5.0f, 0.15f, 1.0f);
  }

  // Stuck against something: back off a little with the wheels turned the other way.
  if (backing_ > 0.0f) {
    backing_ -= dt;
    DriveInput back;
    back.throttle = -0.8f;
    back.steer = back_steer_;
    return back;
  }
  stuck_ = in.throttle > 0.3f && std::fabs(speed) < 0.6f ? stuck_ + dt : 0.0f;
  if (target < 0.5f) {  // waiting on purpose: brakes on, not stuck
    in.throttle = 0.0f;
    in.brake = 1.0f;
    stuck_ = 0.0f;
  }
  if (stuck_ > kStuckAfter) {
    stuck_ = 0.0f;
    backing_ = kBackFor;
    back_steer_ = -in.steer;
  }
  return in;
}

}  // namespace r20
