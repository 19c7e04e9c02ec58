#pragma once
// Where every shown user-interface object sits on a screen of a given size, in the order the
// window draws them (canvases by order, then depth first). Headless runs and the focus rule use
// the same layout as drawing.
#include <vector>

#include "engine/ui/widgets.h"

namespace r20 {

class World;

struct UiPlacement {
  const SceneObject* object;
  UiRect::Box box;  // in reference pixels of a screen of the given size
};

// Window pixels per reference pixel. Landscape windows fit the 1280 x 720 layout; portrait ones
// fit a 720 x 1280 one, so that on a phone held upright controls stay finger-sized and the
// narrower width is taken up by anchors (and by child_frames where a row cannot fit).
float ui_scale(float width, float height);
// The screen's reference size: the window in reference pixels, the longer side getting room;
// upright when taller than wide (then the rectangles' portrait placements apply).
UiRect::Box ui_screen(float width, float height);
std::vector<UiPlacement> lay_out_ui(const World& world, float width = 1280.0f, float height = 720.0f);

}  // namespace r20
