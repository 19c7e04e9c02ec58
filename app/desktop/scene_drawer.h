#pragma once
// Turns the world into what the GL renderer draws: the live camera's view with every shown
// renderer and particle, and the user interface laid out over it. Also finds the button under
// a pointer, since the same layout decides both.
#include <unordered_map>
#include <vector>

#include "engine/render/gl/draw_list.h"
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
  explicit SceneDrawer(gl::Renderer& renderer) : renderer_(renderer) {}
  // Draws one frame into a viewport of width x height pixels.
  void draw(World& world, int width, int height);
  // The topmost live, clickable button at a pixel of the last frame, or nullptr.
  Button* button_at(float px, float py) const;
  // Where a user-interface object was drawn in the last frame, in pixels (false if it was not).
  bool rect_of(const SceneObject* o, UiRect::Box& out) const;

 private:
  struct Uploaded {
    std::uint32_t id;
    std::uint32_t version;
  };
  std::uint32_t mesh_id(Mesh* m);
  std::uint32_t texture_id(Texture* t);
  void build_scene(World& world, int width, int height);
  void build_ui(World& world, int width, int height);
  void layout(SceneObject* o, const UiRect::Box& parent, float scale);

  gl::Renderer& renderer_;
  gl::SceneView view_;
  gl::UiList ui_;
  Color clear_{0.5f, 0.7f, 0.9f, 1.0f};
  std::unordered_map<const Mesh*, Uploaded> meshes_;
  std::unordered_map<const Texture*, std::uint32_t> textures_;
  std::uint32_t particle_mesh_ = 0;
  struct Hit {
    UiRect::Box box;     // in pixels
    Ref<Button> button;  // empty: a picture that catches the pointer (a panel over others)
  };
  std::vector<Hit> hits_;  // in draw order
  std::vector<const Canvas*> canvases_;
  std::unordered_map<const SceneObject*, UiRect::Box> drawn_;
};

}  // namespace r20
