/*
 * Gathers the active objects of the world into a scene view and a list of interface items, then
 * gives both to the renderer. The interface pass also records the rectangles and hit boxes that
 * rect_of() and button_at() search, so their answers hold until the next draw. Meshes and textures
 * are uploaded on first use and their ids cached by pointer.
 */
#include "app/desktop/scene_drawer.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/gl/renderer.h"
#include "engine/scene/assets.h"

namespace r20 {

namespace {
// The game's world is x right, y up, z forward; the renderer's eye space looks down -z.
const Mat4 kFlipZ = glm::scale(Mat4(1.0f), Vec3(1, 1, -1));

// Joins the submeshes into one index list. A triangle 0, 1, 2 goes out as 0, 2, 1, and indices
// that do not fill a triangle are dropped: of 7, the last is left out.
gl::MeshData to_mesh_data(const Mesh& m) {
  gl::MeshData d;
  d.positions = m.positions;
  d.normals = m.normals;
  d.uvs = m.uvs;
  for (const auto& sub : m.submeshes)
    for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
      // Faces are wound counter-clockwise in the game's left-handed world, which the flip of
      // the view turns clockwise: hand them over reversed.
      d.indices.push_back(sub[i]);
      d.indices.push_back(sub[i + 2]);
      d.indices.push_back(sub[i + 1]);
    }
  return d;
}
}  // namespace

// Uploads again only when the mesh's version differs from the cached one, so a change to its data
// shows only once the version changes too. The id stays the same across updates, which lets
// particle_mesh_ be kept. Null gives 0.
std::uint32_t SceneDrawer::mesh_id(Mesh* m) {
  if (!m) return 0;
  auto it = meshes_.find(m);
  if (it != meshes_.end() && it->second.version == m->version) return it->second.id;
  const gl::MeshData d = to_mesh_data(*m);
  if (it != meshes_.end()) {
    renderer_.update_mesh(it->second.id, d);
    it->second.version = m->version;
    return it->second.id;
  }
  const auto id = renderer_.upload_mesh(d);
  meshes_[m] = Uploaded{id, m->version};
  return id;
}

// Cached by pointer with no version: a path or colour changed after first use is not picked up. A
// failed load is cached as 0 too, so the file is not tried again each frame.
std::uint32_t SceneDrawer::texture_id(Texture* t) {
  if (!t) return 0;
  auto it = textures_.find(t);
  if (it != textures_.end()) return it->second;
  std::uint32_t id = 0;
  if (!t->path.empty()) {
    try {
      id = renderer_.load_texture_png(t->path);
    } catch (const std::exception&) {
      id = 0;  // a missing picture draws as its colour
    }
  } else {
    // No file: a single pixel of the texture's colour, with channels expected from 0 to 1.
    const std::uint8_t px[4] = {static_cast<std::uint8_t>(t->color.r * 255), static_cast<std::uint8_t>(t->color.g * 255),
                                static_cast<std::uint8_t>(t->color.b * 255), static_cast<std::uint8_t>(t->color.a * 255)};
    id = renderer_.upload_texture(1, 1, px);
  }
  textures_[t] = id;
  return id;
}

void SceneDrawer::build_scene(World& world, int width, int height) {
  // Only the items are cleared; light, fog and camera keep last frame's values when nothing
  // replaces them.
  view_.items.clear();
  // The live camera with the highest depth draws.
  const Camera* cam = nullptr;
  for (SceneObject* o : world.objects()) {
    if (!o->active_in_hierarchy()) continue;
    for (const auto& c : o->components()) {
      // On equal depth the first camera found stays. Lights have no such ranking: the last live
      // one sets both light and fog.
      if (auto* camera = dynamic_cast<const Camera*>(c.get()); camera && camera->live())
        if (!cam || camera->depth > cam->depth) cam = camera;
      if (auto* light = dynamic_cast<const DirectionalLight*>(c.get()); light && light->live()) {
        view_.light.direction = light->object().forward();
        view_.light.colour = Vec3(light->color);
        view_.light.ambient = Vec3(light->ambient);
        view_.fog = gl::Fog{true, Vec3(light->fogColor), light->fogStart, light->fogEnd};
      }
    }
  }
  // Without a camera the item list stays empty, so draw() skips the scene but still draws the
  // interface.
  if (!cam) return;
  clear_ = cam->background;
  // Built from position and rotation alone, so a scale on the camera's object does not distort the
  // view. A point 5 ahead of the camera has z = 5 after the inverse and -5 after the flip.
  Mat4 eye = glm::translate(Mat4(1.0f), cam->object().position()) * glm::mat4_cast(cam->object().rotation());
  view_.camera.view = kFlipZ * glm::inverse(eye);
  view_.camera.fov_y_deg = cam->fov;
  view_.camera.near_plane = cam->nearClip;
  view_.camera.far_plane = cam->farClip;
  view_.camera.aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  for (SceneObject* o : world.objects()) {
    if (!o->active_in_hierarchy()) continue;
    for (const auto& c : o->components()) {
      if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->live()) {
        Mesh* m = r->current_mesh();
        if (!m) continue;
        gl::DrawItem item;
        item.mesh = mesh_id(m);
        item.model = o->world_matrix();
        const Material* mat = r->sharedMaterial;
        // Without a material the mesh is drawn white, untextured and lit.
        item.colour = mat ? mat->color : Color(1.0f);
        item.texture = mat ? texture_id(mat->texture) : 0;
        item.unlit = mat && mat->unlit;
        view_.items.push_back(item);
      } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && ps->live() && ps->is_playing()) {
        if (!particle_mesh_) particle_mesh_ = mesh_id(world.assets().mesh("box"));
        for (const auto& p : ps->particles()) {
          // Falls from 1 at birth to 0 at the end of life, and drives both size and opacity. At
          // age 0.5 of 2 it is 0.75: the box is 1.25 times the system's size with 0.75 of its
          // alpha. The test on life avoids a division by zero.
          const float fade = p.life > 0 ? std::max(0.0f, 1.0f - p.age / p.life) : 0.0f;
          gl::DrawItem item;
          item.mesh = particle_mesh_;
          item.model = glm::scale(glm::translate(Mat4(1.0f), p.position), Vec3(ps->size * (0.5f + fade)));
          item.colour = Color(Vec3(ps->color), ps->color.a * fade);
          item.unlit = true;
          view_.items.push_back(item);
        }
      }
    }
  }
}

// Boxes are passed down in reference units and scaled to pixels only for drawing and hits. An
// object without a UiRect passes on its parent's box, and an inactive one hides its whole subtree.
void SceneDrawer::layout(SceneObject* o, const UiRect::Box& parent, float scale) {
  if (!o->active_in_hierarchy()) return;
  const UiRect* rect = o->get_component<UiRect>();
  const UiRect::Box box = rect ? rect->layout(parent) : parent;
  const gl::Rect px{box.x * scale, box.y * scale, box.w * scale, box.h * scale};
  drawn_[o] = UiRect::Box{px.x, px.y, px.w, px.h};
  const Button* button = o->get_component<Button>();
  const bool dim = button && !button->interactable;
  if (const Image* img = o->get_component<Image>(); img && img->live()) {
    Color c = img->color;
    if (button && button->held()) c = Color(Vec3(c) * 0.75f, c.a);
    if (dim) c = Color(Vec3(c) * 0.55f, c.a * 0.8f);
    if (button && button->focused()) {  // the gamepad and keyboard focus: a light frame around it
      const float f = std::max(3.0f, 6.0f * scale);
      // Pushed before the picture, which then covers its middle and leaves a border. It is 6
      // pixels wide at scale 1 and never under 3.
      ui_.push_back(gl::UiRect{gl::Rect{px.x - f, px.y - f, px.w + 2 * f, px.h + 2 * f}, Color(1.0f, 0.85f, 0.2f, 1.0f), 0});
    }
    ui_.push_back(gl::UiRect{px, c, texture_id(img->picture)});
    // A visible picture stops the pointer from reaching controls below it; one with alpha of 0.05
    // or less lets it through.
    if (!button && c.a > 0.05f) hits_.push_back(Hit{UiRect::Box{px.x, px.y, px.w, px.h}, Ref<Button>()});
  }
  if (const Text* t = o->get_component<Text>(); t && t->live() && !t->text.empty()) {
    gl::UiText ut;
    ut.text = t->text;
    ut.rect = px;
    // Rounded to whole pixels, with 6 as the smallest size: 20 at scale 1.5 gives 30, at 0.25
    // gives 6.
    ut.size = std::max(6, static_cast<int>(t->fontSize * scale + 0.5f));
    ut.colour = dim ? Color(Vec3(t->color) * 0.6f, t->color.a) : t->color;
    ut.align = t->alignment == 0 ? gl::HAlign::left : t->alignment == 2 ? gl::HAlign::right : gl::HAlign::centre;
    ut.bold = t->bold;
    ut.wrap = true;
    ui_.push_back(std::move(ut));
  }
  if (button && button->live() && button->interactable)
    hits_.push_back(Hit{UiRect::Box{px.x, px.y, px.w, px.h}, Ref<Button>(const_cast<Button*>(button))});
  // Children come last, so they are drawn over their parent and tested for hits before it.
  for (SceneObject* c : o->children()) layout(c, box, scale);
}

void SceneDrawer::build_ui(World& world, int width, int height) {
  ui_.clear();
  hits_.clear();
  drawn_.clear();
  // The 1280 x 720 reference screen is scaled to fit; the longer side gets more room.
  const float scale = std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
  // At 1920 x 1200 the scale is min(1.5, 1.67) = 1.5, so the layout gets 1280 x 800 units.
  const UiRect::Box screen{0, 0, static_cast<float>(width) / scale, static_cast<float>(height) / scale};
  canvases_.clear();
  for (SceneObject* o : world.objects())
    if (o->active_in_hierarchy())
      if (const Canvas* c = o->get_component<Canvas>(); c && c->live()) canvases_.push_back(c);
  // Stable, so canvases of equal order keep their order in the world and do not swap between
  // frames.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
  for (const Canvas* c : canvases_) layout(&c->object(), screen, scale);
}

void SceneDrawer::draw(World& world, int width, int height) {
  // Comes before begin_frame(), which needs the clear colour this takes from the camera.
  build_scene(world, width, height);
  build_ui(world, width, height);
  renderer_.begin_frame(width, height, clear_);
  if (!view_.items.empty()) renderer_.draw_scene(view_);
  renderer_.draw_ui(ui_);
}

bool SceneDrawer::rect_of(const SceneObject* o, UiRect::Box& out) const {
  auto it = drawn_.find(o);
  if (it == drawn_.end()) return false;
  out = it->second;
  return true;
}

// Searches from the last drawn to the first. The first box that contains the point decides, even
// if it is a plain picture or a button no longer live: the result is then nullptr, not the button
// underneath.
Button* SceneDrawer::button_at(float px, float py) const {
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->box.contains(px, py)) return it->button && it->button->live() ? it->button.get() : nullptr;
  return nullptr;
}

}  // namespace r20
