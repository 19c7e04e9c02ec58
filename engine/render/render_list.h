#pragma once
// The world's drawable parts, found once per change of the world instead of by walking every
// object each frame: renderers, particle systems, cameras, lights, environments and canvases.
// Scenery that does not move (no behaviour or body of its own, no moving parent) is merged by
// material into one mesh per patch of ground; a piece that moves, goes or changes looks after
// all drops its patch back to single drawing until things settle. The pieces that something
// moving carries along (a vehicle's panels, a gate's posts) are likewise merged by material in
// its frame once they keep their place on it. Everything is culled against
// the camera's view, except that what casts into the sun's shadows near the camera stays in the
// list for the shadow map alone, marked moving while it moves.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/render/gl/draw_list.h"

namespace r20 {

class World;
class SceneObject;
class Renderer;
class ParticleSystem;
class Camera;
class DirectionalLight;
class Environment;
class Canvas;
class GpuCache;
struct Mesh;
struct Material;

struct RenderListStats {
  int renderers = 0;       // in the world, live or not
  int batches = 0;         // merged patches drawn this frame
  int batched = 0;         // renderers drawn through them
  int groups = 0;          // merged pieces of moving things drawn this frame
  int grouped = 0;         // renderers drawn through them
  int culled = 0;          // items outside the view
  int rebuilds = 0;        // times the list was found again
};

class RenderList {
 public:
  explicit RenderList(GpuCache& gpu);
  ~RenderList();

  // Fills `view` (camera, light, fog, sky, shadows, items) from the world; false when no live
  // camera draws. `background` gets the colour to clear with.
  bool build_view(World& world, float aspect, gl::SceneView& view, Color& background);
  const std::vector<const Canvas*>& canvases(World& world);  // live ones, by sort order
  const RenderListStats& stats() const { return stats_; }

 private:
  struct Entry {
    ObjectRef ref;
    SceneObject* object;
    Renderer* renderer;
    bool still = false;     // a candidate for merging
    int batch = -1;         // the patch it is drawn through; -1: not merged yet
    Mat4 merged_at{1.0f};   // its world matrix when merged
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    std::uint32_t mesh_version = 0;
    Mat4 last_model{0.0f};  // its world matrix when last drawn, to tell what really moves
    int quiet_frames = 0;   // frames since it last moved
    // For pieces that are not still: the nearest object above or at it with a behaviour or a
    // body, which carries it, and its place on that object.
    SceneObject* carrier = nullptr;
    int group = -1;         // the merged group it is drawn through; -1: not merged yet
    Mat4 on_carrier{0.0f};  // its matrix in the carrier's frame when last looked at
    int placed_frames = 0;  // frames it has kept that place
    bool loose = false;     // it moved on its carrier (or left it): drawn on its own from now on
  };
  struct Batch;

  void refresh(World& world);
  bool stale(const World& world) const;
  void merge();
  void dissolve(int batch);
  void group_carried();
  void dissolve_group(int group);
  void track_carried();
  void push_groups(Vec3 eye, float fog_out, gl::SceneView& view, const glm::vec4 planes[6]);
  // In the world, or in the carrier's frame for a group of carried pieces.
  std::unique_ptr<Mesh> merged(const std::vector<int>& members, int level, bool carried) const;
  void merge_into(Batch& batch, const std::vector<int>& members, bool carried) const;
  void dress(gl::DrawItem& item, const Material* mat);
  bool split_ground(const gl::DrawItem& whole, const Mesh& mesh, const Material* mat, Vec3 eye,
                    gl::SceneView& view, const glm::vec4 planes[6], float fog_out);
  void push_item(Entry& e, Mesh* mesh, Vec3 eye, float fog_out, gl::SceneView& view,
                 const glm::vec4 planes[6]);

  GpuCache& gpu_;
  std::unique_ptr<Mesh> top_;  // a box's top face, for the pieces of the ground
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<Batch>> batches_;
  std::vector<std::unique_ptr<Batch>> groups_;  // of carried pieces
  std::vector<ParticleSystem*> particles_;
  std::vector<Camera*> cameras_;
  std::vector<DirectionalLight*> lights_;
  std::vector<Environment*> environments_;
  std::vector<Canvas*> all_canvases_;
  std::vector<const Canvas*> canvases_;
  std::vector<ObjectRef> watched_;  // the objects of everything above, to see removals
  int scene_loads_ = -1;
  std::size_t object_count_ = 0;
  const SceneObject* last_object_ = nullptr;
  int settled_frames_ = 0;  // frames since a still piece was seen unmerged
  RenderListStats stats_;
};

}  // namespace r20
