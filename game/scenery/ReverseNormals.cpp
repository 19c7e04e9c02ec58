/*
 * Edits the mesh in place, then hands it to the collider; without a mesh filter it does nothing.
 */
#include "game/scenery/ReverseNormals.h"

#include <utility>

#include "engine/core/registry.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/scene/assets.h"

namespace r20 {

void ReverseNormals::on_create() {
  MeshFilter* filter = object().get_component<MeshFilter>();
  if (!filter) return;
  if (Mesh* mesh = filter->mesh()) {  // the object's own copy: the shared asset stays as it is
    for (Vec3& n : mesh->normals) n = -n;
    // Swapping two of three indices flips the winding: 0, 1, 2 becomes 1, 0, 2. An incomplete last
    // triple stays untouched.
    for (auto& triangles : mesh->submeshes)
      for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) std::swap(triangles[i], triangles[i + 1]);
    ++mesh->version;
  }
  // Comes after the edits, so the collider is given the mesh once it is turned.
  if (MeshCollider* collider = object().get_component<MeshCollider>()) collider->set_shared_mesh(filter->sharedMesh);
}

void ReverseNormals::reflect(TypeBuilder<ReverseNormals>&) {}

}  // namespace r20
