#pragma once
// A wheeled vehicle on a Bullet raycast vehicle: the base of the four-wheeled CarController and of
// the motorbike's BikeControl. It sits on the vehicle's root object, which carries the RigidBody
// and the chassis colliders; the wheels are child objects whose resting local positions (wheel
// centres at rest length) give the wheel layout, and which it turns and steers for the eye.
//
// It drives only while it is live, its driving-controls object (if wired) is active and its body
// is not kinematic; otherwise it gets no input and holds its brakes, so intros and freezes hold it.
// Input each physics step comes from the autopilot when that is on and this is the player's
// vehicle, else from the keys and the on-screen buttons (when the vehicle answers the player).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "packages/vehicle/drive_input.h"

namespace r20 {

class Button;
class AudioSource;
class RigidBody;
class VehicleRig;
template <class T>
class TypeBuilder;

class Vehicle : public Behaviour {
 public:
  Vehicle();
  ~Vehicle() override;

  // ---- wiring ----
  ObjectRef controls;             // the on-screen driving controls panel
  Ref<Button> accelerate;         // held: drive ahead
  Ref<Button> reverse;            // held: brake, then reverse once stopped
  Ref<Button> left, right;        // held: steer
  std::vector<ObjectRef> frontWheels, rearWheels;  // steer / drive; centres at rest length
  Ref<AudioSource> engineSound;   // optional; its pitch follows the speed

  // ---- tune (SI units unless named) ----
  float motorForce = 15000.0f;    // N at the drive wheels from standstill, full throttle
  float brakeForce = 30000.0f;    // N over all wheels
  float topSpeed = 100.0f;        // km/h ahead
  float reverseSpeed = 25.0f;     // km/h
  float maxSteer = 35.0f;         // degrees of wheel lock at low speed
  float minSteer = 1.5f;          // degrees of wheel lock left at any speed
  float cornering = 7.0f;         // m/s^2: at speed full lock asks for this much sideways pull
  float steerSpeed = 3.0f;        // radians per second the wheels turn toward the asked lock
  bool frontDrive = false, rearDrive = true;
  float wheelRadius = 0.5f;
  float suspensionRest = 0.35f;   // m
  float suspensionStiffness = 30.0f;  // per unit of chassis mass (Bullet's convention)
  float suspensionCompression = 3.0f; // damping while compressing, per unit of mass
  float suspensionRelaxation = 3.5f;  // damping while extending
  float grip = 2.2f;              // tyre friction (Bullet's friction slip)
  float rollInfluence = 0.1f;     // 0..1: how much cornering force rolls the body
  float downforce = 2.0f;         // N per (m/s)^2, keeps it planted at speed
  float uprightStiffness = 0.0f;  // N m per radian of roll: turns the body back upright
  float uprightDamping = 0.0f;    // N m per radian per second of roll rate
  // On the ground: how quickly (per second) the turn rate is pulled toward the one the steering
  // asks for, so a skid does not become a spin (0 = pure tyre physics).
  float yawAssist = 2.0f;
  // In the air: turns the nose toward the way it flies (per second squared per radian) and damps
  // the pitch (per second), so jumps land on the wheels.
  float airPitch = 4.0f;
  float airPitchDamping = 2.5f;

  // ---- state ----
  // Live, controls object active (or none wired) and the body simulated.
  bool can_drive() const;
  // Speed along the vehicle's forward axis, m/s (negative when reversing).
  float forward_speed() const;
  float speed_kmh() const;
  // What the vehicle applied at the last physics step (a hold while it could not drive).
  const DriveInput& last_input() const { return applied_; }
  bool autopilot_driving() const { return autopilot_; }
  int wheels_on_ground() const;
  float wheelbase() const;
  // Wheel lock in radians that full steering gives at the current speed.
  float steer_limit() const;
  RigidBody* body() const;

  // Whether the player's controls (and the autopilot) drive this vehicle. A motorbike answers
  // only while its input flag is set.
  virtual bool answers_player() const { return true; }

 protected:
  template <class T>
  static void reflect_base(TypeBuilder<T>& t);

  void on_start() override;
  void fixed_update() override;
  void update() override;
  void on_disable() override;

  // After the wheels were updated in a physics step (dt seconds), the body still to be stepped.
  virtual void after_step(float /*dt*/) {}
  // The keys and the on-screen buttons, this step.
  DriveInput player_input() const;

 private:
  void build_rig();
  void apply(const DriveInput& in, float dt);
  void show_wheels();
  void update_sound();

  std::unique_ptr<VehicleRig> rig_;
  DriveInput applied_;
  float steer_ = 0.0f;  // current wheel lock, radians
  bool autopilot_ = false;
  float sound_pitch_ = -1.0f;
};

}  // namespace r20
