#pragma once
// The shapes every scene can name without listing them: "box", "cylinder", "sphere", "plane",
// "quad", "wedge". Unit-sized and centred on the origin; each triangle is wound counter-clockwise
// about its outward normal, which the renderer draws and physics collides with as they are.
#include <memory>
#include <string>

#include "engine/scene/assets.h"

namespace r20 {

// nullptr for a name that is not one of the shapes.
std::unique_ptr<Mesh> make_primitive_mesh(const std::string& kind);

}  // namespace r20
