/*
 * Finds or builds the bounding tree of a triangle mesh, so that meshes with the same triangles
 * share one. Corners::add puts each triangle into a fixed form; tree_for hashes those numbers with
 * the bounds, confirms a candidate bit for bit, and builds only when none matches. Triangle order
 * counts too, because the tree's leaves refer to triangles by index.
 */
#include "engine/physics/triangle_trees.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/physics/bullet.h"

namespace r20 {

namespace {

bool less(const Vec3& a, const Vec3& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

std::uint64_t hash_of(const std::vector<float>& v, const Vec3& lo, const Vec3& hi) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (float f : v) mix(f);
  for (int i = 0; i < 3; ++i) {
    mix(lo[i]);
    mix(hi[i]);
  }
  return h;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// Bullet's own trees are made this way (aligned storage, placement new) and freed in reverse.
std::shared_ptr<btOptimizedBvh> build(btStridingMeshInterface& mesh, const Vec3& lo, const Vec3& hi) {
  void* mem = btAlignedAlloc(sizeof(btOptimizedBvh), 16);
  auto* tree = new (mem) btOptimizedBvh();
  std::shared_ptr<btOptimizedBvh> kept(tree, [](btOptimizedBvh* t) {
    t->~btOptimizedBvh();
    btAlignedFree(t);
  });
  // With quantization on, node bounds are stored relative to lo and hi, which is why the bounds
  // are part of the match.
  tree->build(&mesh, true, to_bt(lo), to_bt(hi));
  return kept;
}

}  // namespace

void TriangleTrees::Corners::add(const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 v[3] = {a, b, c};
  // Triangles (a, b, c) and (c, b, a) store the same nine numbers, so winding does not matter.
  std::sort(v, v + 3, less);
  for (const Vec3& p : v) sorted.insert(sorted.end(), {p.x, p.y, p.z});
}

std::shared_ptr<btOptimizedBvh> TriangleTrees::tree_for(btStridingMeshInterface& mesh, Corners&& corners,
                                                        const Vec3& lo, const Vec3& hi) {
  const std::uint64_t key = hash_of(corners.sorted, lo, hi);
  auto [first, last] = trees_.equal_range(key);
  for (auto it = first; it != last; ++it)
    if (same_bits(it->second.corners, corners.sorted) && same_bits(it->second.lo, lo) && same_bits(it->second.hi, hi))
      return it->second.tree;
  // A use count of 1 means only this map holds the tree. Trees still in use stay, so the map can
  // grow past kKeep.
  if (trees_.size() >= kKeep)
    std::erase_if(trees_, [](const auto& kv) { return kv.second.tree.use_count() == 1; });
  auto tree = build(mesh, lo, hi);
  trees_.emplace(key, Entry{std::move(corners.sorted), lo, hi, tree});
  return tree;
}

}  // namespace r20
