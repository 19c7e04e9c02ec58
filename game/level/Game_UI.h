#pragma once
// The in-level HUD controller: the 5 s intro (intro camera and countdown, driving camera and
// controls off), the gameplay music, the motorbike dressing for the chosen vehicle, and the
// handlers of the HUD and panel buttons.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "game/shell/shared_state.h"

namespace r20 {

struct Material;
struct Texture;

class Game_UI final : public Behaviour {
  R20_COMPONENT(Game_UI)
 public:
  ObjectRef Pause_penal;
  ObjectRef drvbutton;
  ObjectRef Animation_Camera;
  ObjectRef drvMain_Camera;
  ObjectRef count_dounAnimation;
  Material* Bike = nullptr;
  Material* BikeAlyRim = nullptr;
  Material* Bike_Helment = nullptr;
  Material* Biker = nullptr;
  Texture* helmat1 = nullptr;
  Texture* Helmat2 = nullptr;
  Texture* helmat3 = nullptr;
  Texture* Bikertex1 = nullptr;
  Texture* Bikertex2 = nullptr;
  Texture* Bikertex3 = nullptr;

  // The level countdown may run (set when the intro ends).
  static inline bool& l = shared::l;

  void on_create() override;
  Sequence Wait();

  void Pause();
  void Resume();
  void Replay();
  void Home();
  void Next();
  void quit();
  void Yes();

 private:
  void dress_motorbike(int vehicle);
};

}  // namespace r20
