/*
 * Splits a drop-off into an immediate and a delayed part. on_trigger_enter starts Drop, freezes
 * the vehicle, looks up the walkers and cameras by tag and cuts the view. After its wait, Drop
 * hides the seated models, starts the walkers and turns on their meshes.
 */
#include "game/interactions/droppassangers.h"

#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/interactions/interaction_helpers.h"

namespace r20 {

void droppassangers::on_trigger_enter(Collider& other) {
  if (!other.object().compare_tag("Player")) return;
  // Drop first reads passangers after its 3 s wait, so it can be started before the list is filled
  // below.
  start_sequence(Drop());
  OtherCollider = &other;
  // The stop's chime: the source plays as it becomes enabled.
  if (AudioSource* chime = object().get_component<AudioSource>()) chime->set_enabled(true);
  set_body_kinematic(&other.object(), true);
  passangers = find_all_tagged(world(), "droppassanger");
  maincam = find_tagged(world(), "MainCamera");
  dummycam = find_tagged(world(), "dummycam");
  cut_to_stop_camera(dummycam, maincam);
}

Sequence droppassangers::Drop() {
  co_await seconds(3.0f);
  set_models_active(models, false);
  start_walking(passangers);
  // Looked up only after the wait, so the list holds the meshes whose objects are active at that
  // moment.
  skinnedmesh = find_all_tagged(world(), "dropmesh");
  for (const ObjectRef& m : skinnedmesh) enable_component<SkinnedMeshRenderer>(m, true);
  // Cancels any later entry's sequence still waiting.
  object().set_active(false);
}

void droppassangers::reflect(TypeBuilder<droppassangers>& t) {
  t.field("passangers", &droppassangers::passangers)
      .field("skinnedmesh", &droppassangers::skinnedmesh)
      .field("dummycam", &droppassangers::dummycam)
      .field("maincam", &droppassangers::maincam)
      .field("models", &droppassangers::models)
      .field("OtherCollider", &droppassangers::OtherCollider);
}

}  // namespace r20
