#pragma once
// Turns its object's mesh inside out once, when the object is created, for a dome or room seen
// from inside: the normals point the other way, every triangle's winding is reversed, and the
// mesh collider takes the turned mesh so collisions follow the inner surface.
#include "engine/core/component.h"

namespace r20 {

class ReverseNormals final : public Behaviour {
  R20_COMPONENT(ReverseNormals)
 public:
  void on_create() override;
};

}  // namespace r20
