/*
 * Fills a pose history in normal play and uses it up during a rewind. update turns the Return key
 * into changes of isRewinding, and fixed_update reads that flag to call either Rewind or Record
 * once per physics step. StartRewind and StopRewind change the flag together with the body's
 * kinematic state, so that physics does not move the body while poses are replayed.
 */
#include "game/interactions/TimeBody.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void TimeBody::on_create() {
  set_active(RewindEffectVisual, false);
  pointsInTime.clear();
  rb = object().get_component<RigidBody>();
}

void TimeBody::update() {
  Input& in = world().input();
  if (in.key_down(Key::Return)) StartRewind();
  if (in.key_up(Key::Return)) {
    set_active(RewindEffectVisual, false);
    isRewinding = false;
    set_body_kinematic(false);
  }
}

void TimeBody::fixed_update() {
  if (isRewinding) Rewind();
  else Record();
}

void TimeBody::PressRewind() { StartRewind(); }

void TimeBody::ReleaseRewind() {
  set_active(RewindEffectVisual, false);
  StopRewind();
}

void TimeBody::StartRewind() {
  isRewinding = true;
  set_body_kinematic(true);
}

void TimeBody::StopRewind() {
  set_active(RewindEffectVisual, false);
  isRewinding = false;
  set_body_kinematic(false);  // physics goes on from this pose with the velocity it kept
}

// Keeps at most n + 1 poses, n being the history's length in physics steps.
void TimeBody::Record() {
  // With recordTime 5 and a step of 0.02 s, n is 250. At 251 poses the oldest is dropped before
  // the new one goes in, so the list settles at 251.
  const auto n = static_cast<std::size_t>(std::lround(recordTime / world().fixed_delta_time()));
  if (pointsInTime.size() > n) pointsInTime.pop_back();
  // Inserting at the front keeps the newest pose first, the order in which Rewind takes them.
  pointsInTime.insert(pointsInTime.begin(), PointInTime(object().position(), object().rotation()));
}

void TimeBody::Rewind() {
  // An empty history ends the rewind even if the control is still held; the next physics step
  // records again.
  if (pointsInTime.empty()) {
    set_active(RewindEffectVisual, false);
    StopRewind();
    return;
  }
  set_active(RewindEffectVisual, true);
  // p refers into the vector, so the erase has to come after both uses of it.
  const PointInTime& p = pointsInTime.front();
  object().set_position(p.position);
  object().set_rotation(p.rotation);
  pointsInTime.erase(pointsInTime.begin());
}

void TimeBody::set_body_kinematic(bool kinematic) {
  if (RigidBody* body = rb.get()) body->set_kinematic(kinematic);
}

void TimeBody::reflect(TypeBuilder<TimeBody>& t) {
  t.field("isRewinding", &TimeBody::isRewinding)
      .field("recordTime", &TimeBody::recordTime)
      .field("RewindEffectVisual", &TimeBody::RewindEffectVisual)
      .field("pointsInTime", &TimeBody::pointsInTime)
      .op("PressRewind", &TimeBody::PressRewind)
      .op("ReleaseRewind", &TimeBody::ReleaseRewind)
      .op("StartRewind", &TimeBody::StartRewind)
      .op("StopRewind", &TimeBody::StopRewind)
      .op("Record", &TimeBody::Record)
      .op("Rewind", &TimeBody::Rewind);
}

}  // namespace r20
