#pragma once
// The shape of the picture the game is drawn into. The window sets it every frame; a run
// without a window keeps the 1280 x 720 reference. Cameras that frame a subject read it, so that
// a portrait window still shows what a landscape one does.
namespace r20 {

class World;

struct Screen {
  explicit Screen(World&) {}
  static Screen& of(World& world);

  float width = 1280.0f, height = 720.0f;  // pixels
  float aspect() const { return height > 0.0f ? width / height : 1.0f; }
};

}  // namespace r20
