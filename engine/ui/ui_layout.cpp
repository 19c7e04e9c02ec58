/*
 * Turns the active objects under live canvases into a flat list of boxes. The window size becomes
 * one root box, and each canvas is walked from it, parents before children, with child_frames
 * giving the box each child is measured in.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>

#include "engine/core/world.h"

namespace r20 {

float ui_scale(float width, float height) {
  // A window without area gets 1, so ui_screen never divides by zero.
  if (width <= 0.0f || height <= 0.0f) return 1.0f;
  // A 1080 x 2400 window gives min(1.5, 1.875) = 1.5, which ui_screen turns into 720 x 1600.
  if (height > width) return std::min(width / 720.0f, height / 1280.0f);
  return std::min(width / 1280.0f, height / 720.0f);
}

UiRect::Box ui_screen(float width, float height) {
  const float scale = ui_scale(width, height);
  return UiRect::Box{0, 0, width / scale, height / scale, 1.0f, height > width};
}

namespace {
void place(const SceneObject* o, const UiRect::Box& parent, std::vector<UiPlacement>& out) {
  if (!o->active_in_hierarchy()) return;
  const UiRect* rect = o->get_component<UiRect>();
  const UiRect::Box box = rect ? rect->layout(parent) : parent;
  out.push_back(UiPlacement{o, box});
  const auto frames = child_frames(*o, box);
  for (std::size_t i = 0; i < o->children().size(); ++i) place(o->children()[i], frames[i], out);
}
}  // namespace

std::vector<UiPlacement> lay_out_ui(const World& world, float width, float height) {
  std::vector<const Canvas*> canvases;
  for (const SceneObject* o : world.objects())
    if (o->active_in_hierarchy())
      if (const Canvas* c = o->get_component<Canvas>(); c && c->live()) canvases.push_back(c);
  // Stable, so canvases of equal order keep their scene order.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
  std::vector<UiPlacement> out;
  const UiRect::Box screen = ui_screen(width, height);
  for (const Canvas* c : canvases) place(&c->object(), screen, out);
  return out;
}

}  // namespace r20
