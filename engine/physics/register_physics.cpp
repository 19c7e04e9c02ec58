#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

void register_physics_types(Registry& registry) {
  registry.add<RigidBody>();
  registry.add<Collider>();  // no instances: lets fields and lookups name any collider
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
}

}  // namespace r20
