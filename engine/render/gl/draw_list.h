#pragma once
// What the renderer is asked to draw in one frame: a 3D scene as a list of items, then a 2D
// overlay in pixels. The renderer keeps no scene of its own; the caller rebuilds (or reuses)
// these lists every frame.
#include <cmath>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace r20::gl {

using MeshId = std::uint32_t;     // 0 is never a mesh
using TextureId = std::uint32_t;  // 0 means "no texture" (plain white)

// The renderer works in the game's world: x right, y up, z forward (left-handed). A camera's eye
// space looks along +z; `view` takes world to eye space.
struct Camera {
  glm::mat4 view{1.0f};
  float fov_y_deg = 60.0f;
  float near_plane = 0.1f;
  float far_plane = 1000.0f;
  float aspect = 0.0f;  // 0: taken from the viewport

  glm::mat4 projection(float viewport_aspect) const;
};

// One sun. `direction` is where its rays travel (so a light straight overhead is (0,-1,0)).
struct DirectionalLight {
  glm::vec3 direction{-0.4f, -1.0f, -0.3f};
  glm::vec3 colour{1.0f};
  glm::vec3 ambient{0.3f};
};

// Linear distance fog: nothing at `start`, only fog colour from `end` on.
struct Fog {
  bool enabled = false;
  glm::vec3 colour{0.7f, 0.8f, 0.9f};
  float start = 50.0f;
  float end = 300.0f;
};

// How a surface is shaded beyond its colour: patterns worked out in the shader, so they need no
// texture and stay sharp at any distance. Roads read their uvs as (across 0..1, metres along);
// the others follow world x and z, so neighbouring pieces join without seams.
enum class Surface : std::uint8_t { plain, road, grass, water, fire, mud, verge, slowmo };

struct DrawItem {
  MeshId mesh = 0;
  glm::mat4 model{1.0f};
  glm::vec4 colour{1.0f};  // multiplies the texture; alpha < 1 draws blended after the opaque
  TextureId texture = 0;
  bool unlit = false;  // colour as given, no shading (lamps, particles)
  Surface surface = Surface::plain;
  bool casts_shadow = true;
  // Outside the camera's view: drawn only into the shadow map, so that what stands behind the
  // camera still throws its shadow forward.
  bool shadow_only = false;
  // Moves from frame to frame (vehicles, props): its shadow is drawn every frame over a copy of
  // the map of everything else, which is kept while it stays the same.
  bool moving = false;
  glm::vec2 uv_scale{1.0f};  // multiplies the mesh's uvs (a road's length in metres)
  // What it casts with when not `mesh` (0): one shape at every distance, so the kept shadow map
  // is not drawn again each time the camera's distance picks another.
  MeshId shadow_mesh = 0;
  // Lies under everything else (a piece of the ground): drawn after all that stands on it,
  // which then hides it before it is shaded. Items far bigger than the view are so anyway.
  bool backdrop = false;
};

// A gradient behind everything, drawn where nothing else is, so no far plane ever cuts it.
// Near the horizon it turns into the fog colour, so distant ground melts into it.
struct Sky {
  bool enabled = false;
  glm::vec3 top{0.35f, 0.55f, 0.9f};
  glm::vec3 horizon{0.75f, 0.85f, 0.95f};
};

// The sun's shadows over a square `radius` metres around `centre` (where the camera looks).
// The centre is snapped to a grid of `step` metres, so that small moves of the camera keep the
// map of the scenery that does not move; 0 follows the centre exactly.
struct Shadows {
  bool enabled = false;
  glm::vec3 centre{0.0f};
  float radius = 60.0f;
  float step = 4.0f;

  glm::vec3 area_centre() const {
    if (step <= 0.0f) return centre;
    return {std::floor(centre.x / step) * step, std::floor(centre.y / step) * step,
            std::floor(centre.z / step) * step};
  }
};

struct SceneView {
  Camera camera;
  DirectionalLight light;
  Fog fog;
  Sky sky;
  Shadows shadows;
  float time = 0.0f;  // seconds, for moving water and flames
  std::vector<DrawItem> items;
};

// ---- The overlay: pixels, origin top-left, y down. Items draw in list order. ----

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

enum class HAlign : std::uint8_t { left, centre, right };
enum class VAlign : std::uint8_t { top, middle, bottom };

struct UiRect {
  Rect rect;
  glm::vec4 colour{1.0f};
  TextureId texture = 0;
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
};

struct UiOutline {
  Rect rect;
  glm::vec4 colour{1.0f};
  float thickness = 1.0f;  // drawn inside the rect
};

struct UiText {
  std::string text;  // UTF-8; '\n' breaks lines
  Rect rect;         // the text is aligned inside this box (and may overflow it)
  int size = 16;     // pixel height of the font
  glm::vec4 colour{1.0f};
  HAlign align = HAlign::left;
  VAlign valign = VAlign::middle;
  bool bold = false;
  bool wrap = false;  // break lines to fit rect.w
};

// Limits the items after it to a rectangle (scrolling lists); no rect lifts the limit.
struct UiClip {
  std::optional<Rect> rect;
};

using UiItem = std::variant<UiRect, UiOutline, UiText, UiClip>;
using UiList = std::vector<UiItem>;

}  // namespace r20::gl
