#pragma once
// The engine's render bridge: turns the world into what the GL renderer draws, the live camera's
// view (through the render list, kept up to date on change) and the user interface laid out over
// it. Also finds the button under a pointer, since the same layout decides both.
#include <utility>
#include <vector>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render_list.h"
#include "engine/ui/widgets.h"

namespace r20 {

class World;
struct Mesh;
struct Texture;
namespace gl {
class Renderer;
}

class SceneDrawer {
 public:
  explicit SceneDrawer(gl::Renderer& renderer) : renderer_(renderer), gpu_(renderer), list_(gpu_) {}
  // Draws one frame into a viewport of width x height pixels.
  void draw(World& world, int width, int height);
  // The topmost live, clickable button at a pixel of the last frame, or nullptr.
  Button* button_at(float px, float py) const;
  // Where a user-interface object was drawn in the last frame, in pixels (false if it was not).
  bool rect_of(const SceneObject* o, UiRect::Box& out) const;
  const RenderListStats& list_stats() const { return list_.stats(); }
  const GpuCache& gpu() const { return gpu_; }

 private:

  void build_ui(World& world, int width, int height);
  void layout(SceneObject* o, const UiRect::Box& parent, float scale);

  gl::Renderer& renderer_;
  GpuCache gpu_;
  RenderList list_;
  gl::SceneView view_;
  gl::UiList ui_;
  Color clear_{0.5f, 0.7f, 0.9f, 1.0f};
  struct Hit {
    UiRect::Box box;     // in pixels
    Ref<Button> button;  // empty: a picture that catches the pointer (a panel over others)
  };
  std::vector<Hit> hits_;  // in draw order
  // Where each object went, in draw order: a list that keeps its room from frame to frame (a
  // map would allocate a node for every object every frame); looked up only by the console.
  std::vector<std::pair<const SceneObject*, UiRect::Box>> drawn_;
  // The overlay's items in use this frame: the list keeps its items, and their strings their
  // room, between frames, so a steady frame's labels are copied without the heap.
  std::size_t items_ = 0;
  template <class T>
  T& next_item();
};

}  // namespace r20
