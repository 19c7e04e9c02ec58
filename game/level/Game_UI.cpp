/*
 * Runs the in-level screen from the intro to the way out. On creation it starts the intro sequence
 * and the music and dresses the motorbike; when the intro ends, it sets the shared flag l, which
 * lets Level_Manager's clock run. The button handlers then work on world-wide state, namely time
 * scale, master volume and the loaded scene, so what Pause changes has to be put back by the
 * handler that leaves the pause.
 */
#include "game/level/Game_UI.h"

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/assets.h"
#include "game/ads/AdsScript.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/Main_Menu.h"
#include "game/shell/scenes.h"
#include "game/shell/shared_state.h"

namespace r20 {


namespace {
void banner() {
  if (AdsScript* ads = ad_facade()) ads->ShowBanner("BottomRight");
}
// A material left unbound is skipped, so a partly wired scene still gets the rest of the look.
void set_color(Material* m, const Color& c) {
  if (m) m->color = c;
}
void set_texture(Material* m, Texture* t) {
  if (m) m->texture = t;
}
}  // namespace

void Game_UI::on_create() {
  start_sequence(Wait());
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(1);
  // The flag is static and may still be true from the level before, which would let the clock run
  // during this intro.
  l = false;
  set_active(drvbutton, false);
  set_active(drvMain_Camera, false);
  world().log().write("WhaT tHE AHELL");
  dress_motorbike(Main_Menu::Car_Count);
}

Sequence Game_UI::Wait() {
  set_active(drvMain_Camera, false);
  set_active(drvbutton, false);
  set_active(Animation_Camera, true);
  set_active(count_dounAnimation, true);
  world().log().write("cam1");
  set_active(drvMain_Camera, true);
  co_await seconds(5.0f);
  set_active(drvbutton, true);
  set_active(Animation_Camera, false);
  world().log().write("cam2");
  set_active(count_dounAnimation, false);
  // Needed although the camera was turned on above: on_create switches it off after starting this
  // sequence.
  set_active(drvMain_Camera, true);
  l = true;
}

// Colours and textures per vehicle index; the materials are shared, so every model using them
// changes with them.
void Game_UI::dress_motorbike(int vehicle) {
  struct Look {
    Color body, rim;
    Texture *helmet, *rider;
  };
  // Rows are in vehicle order: vehicle 1 gets body 255, 91, 0, rim 0, 234, 255, Helmat2 and
  // Bikertex2. A new row also needs the bound of 3 below raised.
  const Look looks[] = {
      {color8(167, 167, 167, 255), color8(34, 34, 34, 255), helmat1, Bikertex1},
      {color8(255, 91, 0, 255), color8(0, 234, 255, 255), Helmat2, Bikertex2},
      {color8(45, 152, 255, 255), color8(255, 255, 255, 255), helmat3, Bikertex3},
  };
  if (vehicle < 0 || vehicle >= 3) return;
  const Look& look = looks[vehicle];
  set_color(Bike, look.body);
  set_color(BikeAlyRim, look.rim);
  set_texture(Bike_Helment, look.helmet);
  set_texture(Biker, look.rider);
}

void Game_UI::Pause() {
  // Nearly zero rather than zero: a real minute in pause moves game time by only 0.0006 s.
  world().set_time_scale(0.00001f);
  set_active(Pause_penal, true);
  world().set_master_volume(0.0f);
  if (AdsScript* ads = ad_facade()) ads->ShowAdOnLevelCompleteOrPause();
  banner();
}

void Game_UI::Resume() {
  world().set_time_scale(1.0f);
  set_active(Pause_penal, false);
  world().set_master_volume(1.0f);
  banner();
}

void Game_UI::Replay() {
  // The time scale is not touched here; Level_Manager::on_create sets it back to 1 when its scene
  // starts.
  world().load_scene(scenes::kGameplay);
  world().set_master_volume(1.0f);
  banner();
}

void Game_UI::Home() {
  banner();
  world().set_master_volume(1.0f);
  // Undoes the scale set by Pause, which would otherwise carry over into the menu.
  world().set_time_scale(1.0f);
  world().load_scene(scenes::kMainMenu);
}

void Game_UI::Next() {
  world().set_master_volume(1.0f);
  // Stored before the load is requested, so the flag is in place for the menu scene.
  world().prefs().set_int(keys::ClickNext, 1);
  banner();
  world().load_scene(scenes::kMainMenu);
}

void Game_UI::quit() { world().quit(); }
void Game_UI::Yes() { world().quit(); }

void Game_UI::reflect(TypeBuilder<Game_UI>& t) {
  t.field("Pause_penal", &Game_UI::Pause_penal)
      .field("drvbutton", &Game_UI::drvbutton)
      .field("Animation_Camera", &Game_UI::Animation_Camera)
      .field("drvMain_Camera", &Game_UI::drvMain_Camera)
      .field("count_dounAnimation", &Game_UI::count_dounAnimation)
      .field("Bike", &Game_UI::Bike)
      .field("BikeAlyRim", &Game_UI::BikeAlyRim)
      .field("Bike_Helment", &Game_UI::Bike_Helment)
      .field("Biker", &Game_UI::Biker)
      .field("helmat1", &Game_UI::helmat1)
      .field("Helmat2", &Game_UI::Helmat2)
      .field("helmat3", &Game_UI::helmat3)
      .field("Bikertex1", &Game_UI::Bikertex1)
      .field("Bikertex2", &Game_UI::Bikertex2)
      .field("Bikertex3", &Game_UI::Bikertex3)
      .static_field("l", &Game_UI::l)
      .op("Wait", &Game_UI::Wait)
      .op("Pause", &Game_UI::Pause)
      .op("Resume", &Game_UI::Resume)
      .op("Replay", &Game_UI::Replay)
      .op("Home", &Game_UI::Home)
      .op("Next", &Game_UI::Next)
      .op("quit", &Game_UI::quit)
      .op("Yes", &Game_UI::Yes);
}

}  // namespace r20
