/*
 * Each frame, the world's canvases are walked depth first into a flat list of rectangles and
 * texts, and the scene view is filled from the render list; both then go to the GL renderer, the
 * interface after the scene. The same walk records where each object went and what catches the
 * pointer, so lookups between frames answer from the last layout. Those lists run in draw order,
 * which is why lookups search them backwards.
 */
#include "engine/render/scene_drawer.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/gl/renderer.h"
#include "engine/scene/assets.h"
#include "engine/ui/ui_layout.h"

namespace r20 {

// Hands out the next slot, growing the list only when all are used. Growing can move the items, so
// fill the returned reference before calling this again.
template <class T>
T& SceneDrawer::next_item() {
  if (items_ == ui_.size()) ui_.emplace_back(std::in_place_type<T>);
  gl::UiItem& item = ui_[items_++];
  // A slot changes type only when the kind differs; replacing it needlessly would throw away its
  // string's room.
  if (!std::holds_alternative<T>(item)) item.emplace<T>();
  return std::get<T>(item);
}

void SceneDrawer::layout(SceneObject* o, const UiRect::Box& parent, float scale) {
  if (!o->active_in_hierarchy()) return;
  const UiRect* rect = o->get_component<UiRect>();
  const UiRect::Box box = rect ? rect->layout(parent) : parent;
  const gl::Rect px{box.x * scale, box.y * scale, box.w * scale, box.h * scale};
  drawn_.emplace_back(o, UiRect::Box{px.x, px.y, px.w, px.h});
  const Button* button = o->get_component<Button>();
  const bool dim = button && !button->interactable;
  if (const Image* img = o->get_component<Image>(); img && img->live()) {
    Color c = img->color;
    if (button && button->held()) c = Color(Vec3(c) * 0.75f, c.a);
    if (dim) c = Color(Vec3(c) * 0.55f, c.a * 0.8f);
    // Pushed before the picture so that the picture covers its middle. With scale and box.s at 1,
    // f is 6 and a 100 x 40 button gets a 112 x 52 frame.
    if (button && button->focused()) {  // the gamepad and keyboard focus: a light frame around it
      const float f = std::max(3.0f, 6.0f * scale * box.s);
      next_item<gl::UiRect>() = gl::UiRect{gl::Rect{px.x - f, px.y - f, px.w + 2 * f, px.h + 2 * f}, Color(1.0f, 0.85f, 0.2f, 1.0f), 0};
    }
    next_item<gl::UiRect>() = gl::UiRect{px, c, gpu_.texture(img->picture)};
    if (!button && c.a > 0.05f) hits_.push_back(Hit{UiRect::Box{px.x, px.y, px.w, px.h}, Ref<Button>()});
  }
  if (const Text* t = o->get_component<Text>(); t && t->live() && !t->text.empty()) {
    gl::UiText& ut = next_item<gl::UiText>();
    ut.text = t->text;  // into the room the item's string kept from the last frame
    ut.rect = px;
    ut.size = std::max(6, static_cast<int>(t->fontSize * box.s * scale + 0.5f));
    ut.colour = dim ? Color(Vec3(t->color) * 0.6f, t->color.a) : t->color;
    ut.align = t->alignment == 0 ? gl::HAlign::left : t->alignment == 2 ? gl::HAlign::right : gl::HAlign::centre;
    ut.bold = t->bold;
    ut.valign = gl::VAlign::middle;
    ut.wrap = true;
  }
  // Added before the children are visited, so a child's hit lies later in the list and wins over
  // its parent's.
  if (button && button->live() && button->interactable)
    hits_.push_back(Hit{UiRect::Box{px.x, px.y, px.w, px.h}, Ref<Button>(const_cast<Button*>(button))});
  const auto frames = child_frames(*o, box);
  for (std::size_t i = 0; i < o->children().size(); ++i) layout(o->children()[i], frames[i], scale);
}

void SceneDrawer::build_ui(World& world, int width, int height) {
  items_ = 0;
  hits_.clear();
  drawn_.clear();
  const float scale = ui_scale(static_cast<float>(width), static_cast<float>(height));
  const UiRect::Box screen = ui_screen(static_cast<float>(width), static_cast<float>(height));
  for (const Canvas* c : list_.canvases(world)) layout(&c->object(), screen, scale);
  // Drops items left from a longer last frame, which would otherwise still be drawn.
  ui_.resize(items_);
}

void SceneDrawer::draw(World& world, int width, int height) {
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const bool scene = list_.build_view(world, aspect, view_, clear_);
  build_ui(world, width, height);
  renderer_.begin_frame(width, height, clear_);
  renderer_.prepare_ui(ui_);
  if (scene) renderer_.draw_scene(view_);
  renderer_.draw_ui(ui_);
}

bool SceneDrawer::rect_of(const SceneObject* o, UiRect::Box& out) const {
  for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it)
    if (it->first == o) {
      out = it->second;
      return true;
    }
  return false;
}

Button* SceneDrawer::button_at(float px, float py) const {
  // The last box containing the point decides alone: a panel, or a button no longer live, gives
  // nullptr and hides whatever lies beneath.
  for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
    if (it->box.contains(px, py)) return it->button && it->button->live() ? it->button.get() : nullptr;
  return nullptr;
}

}  // namespace r20
