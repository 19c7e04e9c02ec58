#pragma once
// The main menu's controller: one panel at a time (main, vehicle selection, two level-list
// pages, quit, loading), the coin label, sound on/off, the outgoing links, the vehicle browser
// with its two purchases, the bike colour arrows, and the delayed load of a chosen level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/widgets.h"
#include "game/shell/shared_state.h"

namespace r20 {

struct Material;

class Main_Menu final : public Behaviour {
  R20_COMPONENT(Main_Menu)
 public:
  // Panels and the coin label.
  ObjectRef MainPannel;
  ObjectRef Levels;
  ObjectRef Levels2;
  ObjectRef loading;
  ObjectRef Quit_penel;
  ObjectRef vehicleselection;
  ObjectRef soundon;
  ObjectRef soundoff;
  Ref<Text> txt;
  // Vehicle browser.
  std::vector<ObjectRef> car;  // the three models, in vehicle-index order
  ObjectRef BikeStartPos;      // the display pose a model is reset to when left
  ObjectRef BUY1;              // buys vehicle index 1 (1000)
  ObjectRef BUY2;              // buys vehicle index 2 (2000)
  ObjectRef low_Coins_Text;
  // Bike colour arrows.
  Material* Bike = nullptr;
  ObjectRef N1, N2, P1, P2;

  static inline std::int32_t& Car_Count = shared::Car_Count;  // the vehicle index for the whole run

  void on_start() override;
  void update() override;

  void Play();
  void Selectcehical();
  void vehicleback();
  void nextlevel();
  void offroad_Back();
  void levels_Back();
  void level2back();
  void Select_Level(std::int32_t Level);
  void Load_Active();
  void No();
  void yes();
  void Quit();
  void SoundOn();
  void SoundOff();
  void Moreapps();
  void Rateus();
  void Privicypolicy();
  void GameAd(std::string str);
  void CloseScenobj(ObjectRef obj);

  void nextcar();
  void backcar();
  void BuyV2();
  void BuyV3();
  void NEXT1();
  void NEXT2();
  void PERIOUS1();
  void PERIOUS2();

 private:
  Sequence LevelLoading();
  Sequence MenuReload();
  void show_kept_vehicle();
  void buy_buttons_for(std::int32_t index);
  void reset_to_display_pose(SceneObject& model);
  SceneObject* model(std::int32_t index) const;
  void bike_colour(int r, int g, int b, int a);
};

}  // namespace r20
