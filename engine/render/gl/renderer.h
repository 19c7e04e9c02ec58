#pragma once
// Draws what it is given: a 3D scene as a list of meshes, then a 2D overlay in pixels. It knows
// nothing of scene objects; the engine's render bridge turns the scene into these lists.
// Needs the window's GL context current for its whole life (destroy it before the Window).
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/text_cache_stats.h"

namespace r20 {
struct Mesh;
}

namespace r20::gl {

class Window;

struct RendererOptions {
  std::string font_regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string font_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::size_t text_cache_entries = 256;
  int text_atlas_size = 1024;  // pixels a side of the texture that holds the labels' ink
  // Anisotropic filtering for smooth textures (roads seen at grazing angles). -1: 8x on a GPU, off
  // on a software renderer, where it made the demo frame 8 times slower for a barely visible gain.
  float anisotropy = -1.0f;
  int shadow_map_size = 1024;  // texels a side; 0: no shadows
};

struct TextureOptions {
  bool smooth = true;  // linear filtering with mipmaps; false: nearest (pixel art, lookups)
  bool repeat = true;  // tile outside 0..1; false: clamp to the edge
};

// Parts of a frame that can be left out, to measure what each costs (benchmarks only).
enum Pass : unsigned {
  pass_shadows = 1u << 0,
  pass_opaque = 1u << 1,
  pass_sky = 1u << 2,
  pass_blended = 1u << 3,
  pass_ui = 1u << 4,
  all_passes = 0x1fu,
};

// Counted since begin_frame().
struct FrameStats {
  int draw_calls = 0;
  int shadow_draw_calls = 0;
  int shadow_map_renders = 0;  // times the map of the casters that stay put was drawn again
  int triangles = 0;
  int skipped_items = 0;  // items naming a mesh that does not exist (freed or never made)
};

class Renderer {
 public:
  // Throws std::runtime_error if a shader fails to build or the UI font cannot be opened.
  explicit Renderer(Window& window, const RendererOptions& options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Uploads the engine's mesh as it is: its winding, normals and uvs, every submesh in one
  // index list. Ids are never reused, so a stale id draws nothing rather than someone else's.
  // Throws std::invalid_argument for an index past the last vertex or mismatched attributes.
  MeshId upload_mesh(const Mesh& mesh);
  void update_mesh(MeshId id, const Mesh& mesh);
  void free_mesh(MeshId id);

  TextureId upload_texture(int width, int height, const std::uint8_t* rgba,
                           const TextureOptions& options = {});
  TextureId load_texture_png(const std::string& path, const TextureOptions& options = {});
  void free_texture(TextureId id);
  glm::ivec2 texture_size(TextureId id) const;  // {0,0} if there is no such texture

  void begin_frame(int width, int height, glm::vec4 clear_colour);
  // Renders the overlay's new labels before the scene is queued (optional: draw_ui renders what
  // it lacks). Changing the text atlas after the scene would make a software driver finish
  // drawing the whole scene first, with its main thread waiting.
  void prepare_ui(const UiList& ui);
  void draw_scene(const SceneView& view);
  void draw_ui(const UiList& ui);
  // Copies what has been drawn this frame; call before end_frame(). Rows top to bottom, RGBA,
  // alpha forced opaque (a screenshot has no holes).
  void read_pixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
  void read_pixels_png(const std::string& path);
  void end_frame();  // presents (swaps the window's buffers)
  void finish();     // waits until everything sent so far is drawn (benchmarks, tools)

  // Size of a text as draw_ui would draw it, in pixels.
  glm::ivec2 measure_text(const std::string& text, int size, bool bold = false, int wrap_width = 0);

  // Which passes draw (all by default); what is left out draws nothing at all.
  void set_passes(unsigned passes);

  const FrameStats& frame_stats() const;
  const TextCacheStats& text_stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace r20::gl
