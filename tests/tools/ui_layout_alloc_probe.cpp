// Lays out a scene's interface the way the window does every frame (each shown rectangle in its
// parent's box, each parent's children in the boxes child_frames gives them) and counts the heap
// allocations of those walks, for the UiLayoutAllocations test: a frame's layout must not touch
// the heap. It replaces the global allocation functions, so it is a program of its own.
// Usage: ui_layout_alloc_probe ASSETS_DIR DATA_DIR SCENE_INDEX WIDTH HEIGHT WALKS
// Prints "walks=N placed=P allocations=A" (P: objects placed by one walk).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/alloc_counter.h"
#include "engine/core/world.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/widgets.h"
#include "tests/tools/probe_world.h"

namespace {

long place(const r20::SceneObject* o, const r20::UiRect::Box& parent) {
  if (!o->active_in_hierarchy()) return 0;
  const r20::UiRect* rect = o->get_component<r20::UiRect>();
  const r20::UiRect::Box box = rect ? rect->layout(parent) : parent;
  long placed = 1;
  const auto frames = r20::child_frames(*o, box);
  for (std::size_t i = 0; i < o->children().size(); ++i) placed += place(o->children()[i], frames[i]);
  return placed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR DATA_DIR SCENE_INDEX WIDTH HEIGHT WALKS\n", argv[0]);
    return 2;
  }
  const int scene = std::atoi(argv[3]);
  const float width = static_cast<float>(std::atof(argv[4])), height = static_cast<float>(std::atof(argv[5]));
  const long walks = std::atol(argv[6]);
  if (scene < 0 || scene > 2 || width < 1 || height < 1 || walks < 1) {
    std::fprintf(stderr, "ui_layout_alloc_probe: SCENE_INDEX 0..2, positive WIDTH, HEIGHT and WALKS\n");
    return 2;
  }
  auto world = r20::test::probe_world(argv[1], argv[2]);
  world->load_scene_now(world->scene_map()[static_cast<std::size_t>(scene)]);
  for (int i = 0; i < 60; ++i) world->frame(1.0 / 60.0);

  // The canvases in the order the window draws them (this list is made once, as the window's
  // render list keeps it).
  std::vector<const r20::SceneObject*> canvases;
  for (const r20::SceneObject* obj : world->objects())
    if (obj->active_in_hierarchy())
      if (const auto* c = obj->get_component<r20::Canvas>(); c && c->live()) canvases.push_back(obj);
  const r20::UiRect::Box screen = r20::ui_screen(width, height);
  long placed = 0;
  const long before = g_allocs.load();
  for (long w = 0; w < walks; ++w) {
    placed = 0;
    for (const r20::SceneObject* c : canvases) placed += place(c, screen);
  }
  std::printf("walks=%ld placed=%ld allocations=%ld\n", walks, placed, g_allocs.load() - before);
  return 0;
}
