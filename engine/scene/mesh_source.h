#pragma once
// A component that gives its object a mesh (the render module's MeshFilter). The physics module's
// mesh collider takes its shape from one without knowing who draws it.
namespace r20 {

struct Mesh;

class MeshSource {
 public:
  virtual ~MeshSource() = default;
  virtual Mesh* source_mesh() const = 0;
};

}  // namespace r20
