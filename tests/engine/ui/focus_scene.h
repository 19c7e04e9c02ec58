#pragma once
// A menu of controls for focus tests, shared by the engine's focus tests and the game's menu ones.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"
#include "tests/helpers/launch.h"

namespace r20::test {

// A 3 x 2 grid of buttons on one canvas, a hold-to-act and a key-doubled control beside it, and
// a full-screen cover on a canvas above, off until a case turns it on.
struct FocusScene {
  Launch l;
  std::vector<Button*> grid;  // row by row: top-left, top-right, middle-left, ...
  Button* hold = nullptr;
  Button* keyed = nullptr;
  SceneObject* cover = nullptr;
  int clicks[6] = {};

  Button* button(SceneObject* parent, const std::string& name, Vec2 anchor) {
    SceneObject* o = l->create_object(name, parent);
    auto* r = o->add_component<UiRect>();
    r->anchor = anchor;
    o->add_component<Image>();
    return o->add_component<Button>();
  }

  FocusScene() {
    SceneObject* canvas = l->create_object("Canvas");
    canvas->add_component<Canvas>();
    canvas->add_component<UiRect>()->stretch = true;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 2; ++col)
        grid.push_back(button(canvas, "B" + std::to_string(row) + std::to_string(col),
                              Vec2(0.3f + 0.4f * static_cast<float>(col), 0.2f + 0.3f * static_cast<float>(row))));
    hold = button(canvas, "Hold", Vec2(0.5f, 0.9f));
    hold->onPress.push_back(ClickBinding{});
    keyed = button(canvas, "Keyed", Vec2(0.1f, 0.9f));
    keyed->key = "Escape";
    cover = l->create_object("Cover", nullptr, false);
    cover->add_component<Canvas>()->order = 10;
    cover->add_component<UiRect>()->stretch = true;
    cover->add_component<Image>()->color = Color(0, 0, 0, 0.9f);
    l->adopt(canvas);
    l->adopt(cover);
    l.frames(1);
  }
  std::string focused(Focus& f) {
    Button* b = f.current();
    return b ? b->object().name() : "none";
  }
};

}  // namespace r20::test
