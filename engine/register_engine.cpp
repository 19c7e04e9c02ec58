#include "engine/register_engine.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/render/components.h"
#include "engine/ui/widgets.h"

namespace r20 {

void register_physics_types(Registry& registry);

void register_engine_types(Registry& r) {
  r.add<AudioSource>();
  r.add<Camera>();
  r.add<MeshFilter>();
  r.add<MeshRenderer>();
  r.add<SkinnedMeshRenderer>();
  r.add<DirectionalLight>();
  r.add<Environment>();
  r.add<ParticleSystem>();
  r.add<Animator>();
  r.add<Canvas>();
  r.add<UiRect>();
  r.add<Text>();
  r.add<Image>();
  r.add<Button>();
  register_physics_types(r);
}

}  // namespace r20
