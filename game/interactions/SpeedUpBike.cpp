#include "game/interactions/SpeedUpBike.h"

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

namespace {
template <class T>
void enable(const Ref<T>& c, bool on) {
  if (T* t = c.get()) t->set_enabled(on);
}
}  // namespace

void SpeedUpBike::on_trigger_enter(Collider&) {
  if (BoxCollider* box = object().get_component<BoxCollider>()) box->set_enabled(false);
  set_own_body_kinematic(bike, true);
  enable(BikeCam, false);
  enable(AnimCam, true);
  invoke("BackToGame", 2.0f);
  set_object_active(BikeAnim, true);  // the cut scene's bike shows only while it jumps
  enable(RampAnimator, true);
}

void SpeedUpBike::BackToGame() {
  if (SceneObject* b = bike.get())
    if (const SceneObject* landing = BikeNextPos.get()) {
      b->set_position(landing->position());
      b->set_rotation(landing->rotation());
    }
  enable(RampAnimator, false);
  set_object_active(BikeAnim, false);
  set_own_body_kinematic(bike, false);
  enable(BikeCam, true);
  enable(AnimCam, false);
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
