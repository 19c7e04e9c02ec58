#include "packages/vehicle/vehicle.h"

#include <chrono>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/widgets.h"
#include "packages/vehicle/auto_driver.h"
#include "packages/vehicle/vehicle_rig.h"

namespace r20 {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.2831853f;
// Full engine force up to this share of the top speed, then less and less until none.
constexpr float kTaperFrom = 0.65f;
// Brake share that holds a coasting vehicle back a little (rolling resistance).
constexpr float kRolling = 0.015f;

bool held(const Ref<Button>& b) { return b && b->held(); }
}  // namespace

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

RigidBody* Vehicle::body() const { return object().get_component<RigidBody>(); }

bool Vehicle::can_drive() const {
  if (!live()) return false;
  if (!controls.empty()) {
    const SceneObject* c = controls.get();
    if (!c || !c->active_in_hierarchy()) return false;
  }
  const RigidBody* rb = body();
  return rb && rb->in_bullet_world() && !rb->is_kinematic();
}

float Vehicle::forward_speed() const {
  const RigidBody* rb = body();
  return rb ? glm::dot(rb->velocity(), object().forward()) : 0.0f;
}

float Vehicle::speed_kmh() const { return forward_speed() * 3.6f; }

int Vehicle::wheels_on_ground() const { return rig_ ? rig_->on_ground() : 0; }

float Vehicle::wheelbase() const { return rig_ ? rig_->wheelbase() : 0.0f; }

float Vehicle::steer_limit() const {
  // Full lock at speed makes the turn whose sideways pull is `cornering`: more would only slide.
  const float v = std::fabs(forward_speed());
  const float lock = v > 0.5f ? std::atan(std::max(wheelbase(), 0.5f) * cornering / (v * v)) : glm::radians(maxSteer);
  return std::clamp(lock, glm::radians(minSteer), glm::radians(std::max(maxSteer, minSteer)));
}

void Vehicle::on_start() {
  if (RigidBody* rb = body()) rb->set_never_sleep(true);  // Bullet must keep stepping a chassis
}

void Vehicle::on_disable() { autopilot_ = false; }

DriveInput Vehicle::player_input() const {
  const Input& k = world().input();
  const bool ahead = k.key_held(Key::Up) || k.key_held(Key::W) || held(accelerate);
  const bool back = k.key_held(Key::Down) || k.key_held(Key::S) || held(reverse);
  const bool l = k.key_held(Key::Left) || k.key_held(Key::A) || held(left);
  const bool r = k.key_held(Key::Right) || k.key_held(Key::D) || held(right);
  DriveInput d;
  d.steer = (r ? 1.0f : 0.0f) - (l ? 1.0f : 0.0f);
  // Back brakes while rolling ahead and reverses once stopped (apply() sorts that out).
  d.throttle = (ahead ? 1.0f : 0.0f) - (back ? 1.0f : 0.0f);
  // A gamepad adds to the keys: left stick or D-pad steers, right trigger or A drives on,
  // left trigger or B brakes (and reverses once stopped).
  const float stick = k.pad_axis(PadAxis::LeftX);
  const float pad_steer = (k.pad_held(PadButton::DpadRight) ? 1.0f : 0.0f) -
                          (k.pad_held(PadButton::DpadLeft) ? 1.0f : 0.0f) + (std::fabs(stick) > 0.15f ? stick : 0.0f);
  const float on = std::max(k.pad_axis(PadAxis::RightTrigger), k.pad_held(PadButton::A) ? 1.0f : 0.0f);
  const float off = std::max(k.pad_axis(PadAxis::LeftTrigger), k.pad_held(PadButton::B) ? 1.0f : 0.0f);
  d.steer = std::clamp(d.steer + pad_steer, -1.0f, 1.0f);
  d.throttle = std::clamp(d.throttle + (on > 0.1f ? on : 0.0f) - (off > 0.1f ? off : 0.0f), -1.0f, 1.0f);
  if (k.key_held(Key::Space)) {
    d.brake = 1.0f;
    d.handbrake = true;
  }
  return d;
}

void Vehicle::build_rig() {
  RigidBody* rb = body();
  if (!rb || !rb->physics() || !rb->bullet_body()) return;
  const SceneObject& root = object();
  const Quat to_root = glm::inverse(root.rotation());
  std::vector<RigWheel> wheels;
  std::vector<btVector3> hardpoints;
  auto add = [&](const std::vector<ObjectRef>& list, bool front) {
    for (const ObjectRef& ref : list) {
      const SceneObject* w = ref.get();
      if (!w) continue;
      const Vec3 in_root = to_root * (w->position() - root.position());
      // The wheel object marks the wheel centre at rest length; Bullet wants the top of the strut,
      // in the body's frame (which sits at the centre of mass).
      hardpoints.push_back(to_bt(in_root + Vec3(0.0f, suspensionRest, 0.0f) - rb->centerOfMass));
      wheels.push_back(RigWheel{ref, w->local_position(), w->local_rotation(), front, front ? frontDrive : rearDrive});
    }
  };
  add(frontWheels, true);
  add(rearWheels, false);
  const RigTune tune{wheelRadius, suspensionRest, suspensionStiffness, suspensionCompression,
                     suspensionRelaxation, grip, rollInfluence, rb->mass * kGravity * 3.0f};
  rig_ = std::make_unique<VehicleRig>(*rb->physics()->bullet_world(), *rb->bullet_body(), std::move(wheels),
                                      hardpoints, tune);
}

void Vehicle::fixed_update() {
  RigidBody* rb = body();
  if (!rb || !rb->in_bullet_world()) return;
  if (!rig_) build_rig();
  if (!rig_) return;
  autopilot_ = false;
  if (rb->is_kinematic()) {
    // Frozen: the body follows its object; Bullet's vehicle must not push a massless chassis.
    applied_ = DriveInput::hold();
    return;
  }
  const float dt = world().fixed_delta_time();
  DriveInput in = DriveInput::hold();
  if (can_drive() && answers_player()) {
    AutoDriver* pilot = world().service<DriverSeat>().driver;
    if (pilot && pilot->on() && object().compare_tag("Player")) {
      in = pilot->drive(*this, dt);
      autopilot_ = true;
    } else {
      in = player_input();
    }
  }
  apply(in, dt);
  // Bullet's own vehicle step (wheel rays, suspension, friction): counted as physics time.
  const auto t0 = std::chrono::steady_clock::now();
  rig_->update(dt);
  world().add_physics_seconds(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  after_step(dt);
}

void Vehicle::apply(const DriveInput& in, float dt) {
  applied_ = in;
  btRaycastVehicle& v = rig_->bt();
  btRigidBody& chassis = rig_->chassis();
  const float speed = forward_speed();
  const float vmax = std::max(topSpeed / 3.6f, 0.1f);
  const float vrev = std::max(reverseSpeed / 3.6f, 0.1f);
  float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
  float brake = std::clamp(in.brake, 0.0f, 1.0f);
  // Asking for the other direction while still rolling brakes first.
  if ((throttle > 0.0f && speed < -1.0f) || (throttle < 0.0f && speed > 1.0f)) {
    brake = std::max(brake, std::fabs(throttle));
    throttle = 0.0f;
  }
  float force = 0.0f;
  if (throttle > 0.0f)
    force = motorForce * throttle * std::clamp((vmax - speed) / ((1.0f - kTaperFrom) * vmax), 0.0f, 1.0f);
  else if (throttle < 0.0f)
    force = 0.6f * motorForce * throttle * std::clamp((vrev + speed) / ((1.0f - kTaperFrom) * vrev), 0.0f, 1.0f);
  float brake_n = brakeForce * brake;
  if (force == 0.0f && brake_n == 0.0f) brake_n = kRolling * brakeForce;

  const float target = std::clamp(in.steer, -1.0f, 1.0f) * steer_limit();
  steer_ += std::clamp(target - steer_, -steerSpeed * dt, steerSpeed * dt);

  const auto& wheels = rig_->wheels();
  int driven = 0, rear = 0;
  for (const RigWheel& w : wheels) {
    driven += w.drive ? 1 : 0;
    rear += w.front ? 0 : 1;
  }
  const float n = static_cast<float>(std::max<std::size_t>(wheels.size(), 1));
  for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
    const RigWheel& w = wheels[static_cast<std::size_t>(i)];
    v.setSteeringValue(w.front ? steer_ : 0.0f, i);
    v.applyEngineForce(w.drive && driven ? force / static_cast<float>(driven) : 0.0f, i);
    float b = brake_n / n;
    if (in.handbrake && !w.front && rear) b = std::max(b, 0.6f * brakeForce / static_cast<float>(rear));
    v.setBrake(b * dt, i);  // Bullet takes the brake as an impulse per step
  }

  const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
  const btVector3 up = basis.getColumn(1), fwd = basis.getColumn(2);
  if (downforce > 0.0f && rig_->on_ground() > 0)
    chassis.applyCentralForce(-up * (downforce * speed * speed));
  if (uprightStiffness > 0.0f || uprightDamping > 0.0f) {
    // Roll only: the part of the turn from the body's up to the world's up about its forward axis.
    const float roll = up.cross(btVector3(0, 1, 0)).dot(fwd);
    const float rate = chassis.getAngularVelocity().dot(fwd);
    chassis.applyTorque(fwd * (uprightStiffness * roll - uprightDamping * rate));
  }
  const btVector3 vel = chassis.getLinearVelocity();
  const int grounded = rig_->on_ground();
  if (yawAssist > 0.0f && grounded == static_cast<int>(wheels.size()) && std::fabs(speed) > 2.0f) {
    // The turn rate of a car rolling without slip at this lock and speed.
    const float want = speed * std::tan(steer_) / std::max(rig_->wheelbase(), 0.5f);
    const float now = chassis.getAngularVelocity().dot(up);
    const float k = 1.0f - std::exp(-yawAssist * dt);
    chassis.setAngularVelocity(chassis.getAngularVelocity() + up * ((want - now) * k));
  }
  if (grounded == 0 && vel.length2() > 4.0f && (airPitch > 0.0f || airPitchDamping > 0.0f)) {
    // A change of spin, not a torque, so the same tune suits a bus and a bike.
    const btVector3 side = basis.getColumn(0);
    const float pitch = fwd.cross(vel.normalized()).dot(side);
    const float rate = chassis.getAngularVelocity().dot(side);
    chassis.setAngularVelocity(chassis.getAngularVelocity() + side * ((airPitch * pitch - airPitchDamping * rate) * dt));
  }
}

void Vehicle::update() {
  show_wheels();
  update_sound();
}

void Vehicle::show_wheels() {
  if (!rig_) return;
  btRaycastVehicle& v = rig_->bt();
  const auto& wheels = rig_->wheels();
  for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
    const RigWheel& w = wheels[static_cast<std::size_t>(i)];
    SceneObject* o = w.visual.get();
    if (!o) continue;
    btWheelInfo& info = v.getWheelInfo(i);
    info.m_rotation = std::fmod(info.m_rotation, kTwoPi);  // keeps the angle precise on long drives
    const float lift = rig_->rest_length() - info.m_raycastInfo.m_suspensionLength;
    o->set_local_pose(w.rest_local + Vec3(0.0f, lift, 0.0f),
                      w.rest_rotation * glm::angleAxis(info.m_steering, Vec3(0, 1, 0)) *
                          glm::angleAxis(info.m_rotation, Vec3(1, 0, 0)));
  }
}

void Vehicle::update_sound() {
  AudioSource* s = engineSound.get();
  if (!s || !s->live()) return;
  const float pitch = 0.7f + 1.1f * std::min(std::fabs(forward_speed()) / std::max(topSpeed / 3.6f, 1.0f), 1.2f);
  if (std::fabs(pitch - sound_pitch_) > 0.02f) {
    sound_pitch_ = pitch;
    s->set_pitch(pitch);
  }
  if (!s->is_playing()) s->play();
}

}  // namespace r20
