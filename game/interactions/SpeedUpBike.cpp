/*
 * Plays a jump in two halves that mirror each other. The trigger entry freezes the bike and swaps
 * the cameras, and BackToGame, invoked by name 2 s later, places the bike and undoes the swap.
 */
#include "game/interactions/SpeedUpBike.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void SpeedUpBike::on_trigger_enter(Collider&) {
  // The trigger's own box goes off first, so that later arrivals do not start the cut scene again.
  if (BoxCollider* box = object().get_component<BoxCollider>()) box->set_enabled(false);
  set_body_kinematic(bike, true);
  enable_component(BikeCam, false);
  enable_component(AnimCam, true);
  invoke("BackToGame", 2.0f);
  set_active(BikeAnim, true);  // the cut scene's bike shows only while it jumps
  enable_component(RampAnimator, true);
}

void SpeedUpBike::BackToGame() {
  // Both handles must resolve, or the bike stays where it is; the rest of the hand-back runs
  // either way.
  if (SceneObject* b = bike.get())
    if (const SceneObject* landing = BikeNextPos.get()) {
      b->set_position(landing->position());
      b->set_rotation(landing->rotation());
    }
  enable_component(RampAnimator, false);
  set_active(BikeAnim, false);
  // Released only after the move, so that physics takes over from the landing pose.
  set_body_kinematic(bike, false);
  enable_component(BikeCam, true);
  enable_component(AnimCam, false);
}

void SpeedUpBike::reflect(TypeBuilder<SpeedUpBike>& t) {
  t.field("RampAnimator", &SpeedUpBike::RampAnimator)
      .field("bike", &SpeedUpBike::bike)
      .field("BikeNextPos", &SpeedUpBike::BikeNextPos)
      .field("BikeCam", &SpeedUpBike::BikeCam)
      .field("AnimCam", &SpeedUpBike::AnimCam)
      .field("BikeAnim", &SpeedUpBike::BikeAnim)
      .op("BackToGame", &SpeedUpBike::BackToGame);
}

}  // namespace r20
