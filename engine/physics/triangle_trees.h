#pragma once
// Bounding-volume trees of triangle meshes, kept by a physics world and shared by the mesh
// colliders whose triangles have the same corners. A tree holds only each triangle's bounds, so
// a mesh turned inside out (each triangle's corners in another order) and the same scenery
// loaded again use the tree built the first time. Trees are matched on the exact corners, never
// on a hash alone.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

class btOptimizedBvh;
class btStridingMeshInterface;

namespace r20 {

class TriangleTrees {
 public:
  // Each triangle's three corners, in the triangles' order; the corners within a triangle may
  // come in any order.
  struct Corners {
    std::vector<float> sorted;  // nine numbers a triangle, its corners sorted
    void add(const Vec3& a, const Vec3& b, const Vec3& c);
  };

  // The tree for `mesh`, whose triangles are `corners` and whose bounds are [lo, hi]: a kept one
  // when one matches, else built now (and kept).
  std::shared_ptr<btOptimizedBvh> tree_for(btStridingMeshInterface& mesh, Corners&& corners, const Vec3& lo,
                                           const Vec3& hi);
  std::size_t size() const { return trees_.size(); }

 private:
  struct Entry {
    std::vector<float> corners;
    Vec3 lo, hi;
    std::shared_ptr<btOptimizedBvh> tree;
  };
  static constexpr std::size_t kKeep = 64;  // past this, trees no collider uses are let go
  std::unordered_multimap<std::uint64_t, Entry> trees_;
};

}  // namespace r20
