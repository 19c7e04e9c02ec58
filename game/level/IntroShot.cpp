#include "game/level/IntroShot.h"

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"

namespace r20 {

void IntroShot::on_enable() {
  Animator* a = camera.get();
  if (!a || keys.empty()) return;
  // Every track that keys the camera itself follows this level's flight, position included.
  for (AnimState& s : a->states)
    for (AnimTrack& t : s.tracks)
      if (t.target.empty()) {
        t.keys = keys;
        t.animatePosition = t.animateRotation = true;
      }
  // Stand on the first key at once, in case the camera is already showing.
  a->object().set_local_position(keys.front().position);
  a->object().set_local_rotation(euler_degrees(keys.front().rotation));
}

void IntroShot::reflect(TypeBuilder<IntroShot>& t) {
  t.field("camera", &IntroShot::camera).field("keys", &IntroShot::keys);
}

}  // namespace r20
