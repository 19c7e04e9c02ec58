/*
 * Runs the menu scene by switching panels on and off, one small handler for each control. Starting
 * a level saves its number, shows the loading panel and lets a timed sequence load the gameplay
 * scene. The vehicle browser keeps its position in the static Car_Count; the arrows, the models
 * and the buy buttons must agree with it. Ownership and coins live in the saved preferences, and
 * the coin text is refreshed from there every frame. Ad calls are made only when a facade exists,
 * so the menu also works without one.
 */
#include "game/frontend/Main_Menu.h"

#include "engine/core/registry.h"
#include "engine/core/wired.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/assets.h"
#include "game/ads/AdsScript.h"
#include "game/audio/SoundManager.h"
#include "game/frontend/purchase.h"
#include "game/shell/links.h"
#include "game/shell/scenes.h"
#include "game/shell/shared_state.h"

namespace r20 {

// ---- scene start and every frame ----------------------------------------------------------

void Main_Menu::on_start() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(0);
  world().set_time_scale(1.0f);
  if (ad_facade()) ad_facade()->ShowBanner("BottomRight");
  Prefs& prefs = world().prefs();
  // A one-time request to open on the level list; it is cleared at once, so the next menu start
  // shows the main panel again.
  if (prefs.get_int(keys::ClickNext) == 1) {
    set_active(MainPannel, false);
    set_active(Levels, true);
    prefs.set_int(keys::ClickNext, 0);
  }
  show_kept_vehicle();
}

// The vehicle index outlives the menu scene; the browser shows the vehicle the player will
// drive, with its buy button, instead of the model the scene places first.
void Main_Menu::show_kept_vehicle() {
  // An index without a model leaves the scene's own placement alone instead of hiding every
  // vehicle.
  if (!model(Car_Count)) return;
  // With Car_Count at 2, car[2] alone stays active, and BUY2 shows if Bike3 is not 1.
  for (std::size_t i = 0; i < car.size(); ++i) set_active(car[i], static_cast<std::int32_t>(i) == Car_Count);
  buy_buttons_for(Car_Count);
}

void Main_Menu::update() {
  // Read each frame, so coins spent or earned while the menu is open show without a notification.
  if (txt) txt->text = std::to_string(world().prefs().get_int(keys::Secore));
}

// ---- panels ---------------------------------------------------------------------------------

void Main_Menu::Play() {
  set_active(MainPannel, false);
  set_active(vehicleselection, true);
  if (ad_facade()) ad_facade()->ShowBanner("Smart");
}

void Main_Menu::Selectcehical() {
  set_active(vehicleselection, false);
  set_active(Levels, true);
  if (ad_facade()) ad_facade()->ShowBanner("BottomRight");
}

void Main_Menu::vehicleback() {
  set_active(MainPannel, true);
  set_active(vehicleselection, false);
  if (ad_facade()) {
    ad_facade()->ShowBanner("BottomRight");
    ad_facade()->ShowOvladAD();
  }
}

void Main_Menu::nextlevel() {
  set_active(Levels, false);
  set_active(Levels2, true);
}

void Main_Menu::offroad_Back() {
  set_active(Levels, true);
  set_active(Levels2, false);
}

void Main_Menu::levels_Back() {
  set_active(Levels, false);
  set_active(MainPannel, true);
  if (ad_facade()) ad_facade()->ShowOvladAD();
}

void Main_Menu::level2back() {
  set_active(Levels2, false);
  set_active(MainPannel, true);
}

void Main_Menu::Select_Level(std::int32_t Level) {
  // The choice goes through the preferences because this component does not carry over to the
  // gameplay scene.
  world().prefs().set_int(keys::Levels, Level);
  set_active(Levels, false);
  set_active(loading, true);
  world().set_time_scale(1.0f);  // delays run in game time; a frozen scale would hold them
  start_sequence(LevelLoading());
}

Sequence Main_Menu::LevelLoading() {
  co_await seconds(1.0f);
  // The ad request returns at once, so the load follows about two seconds after the selection
  // whether or not an ad appears.
  if (ad_facade()) ad_facade()->ShowOvladAD();
  co_await seconds(1.0f);
  world().load_scene(scenes::kGameplayName);
}

void Main_Menu::Load_Active() {
  set_active(loading, true);
  // Needed for the same reason as in Select_Level: MenuReload waits in game time.
  world().set_time_scale(1.0f);
  start_sequence(MenuReload());
}

Sequence Main_Menu::MenuReload() {
  // The same two seconds as LevelLoading, without an ad request between them.
  co_await seconds(1.0f);
  co_await seconds(1.0f);
  world().load_scene(scenes::kMainMenu);
}

void Main_Menu::No() {
  set_active(MainPannel, true);
  set_active(Quit_penel, false);
}

void Main_Menu::yes() { world().quit(); }
void Main_Menu::Quit() { world().quit(); }

void Main_Menu::SoundOn() {
  // Acts on the master volume, so SoundManager's own volumes and on/off flags keep their values.
  world().set_master_volume(1.0f);
  set_active(soundon, true);
  set_active(soundoff, false);
}

void Main_Menu::SoundOff() {
  world().set_master_volume(0.0f);
  set_active(soundon, false);
  set_active(soundoff, true);
}

void Main_Menu::Moreapps() { world().open_link(settings_link(world(), "more_apps")); }
void Main_Menu::Rateus() { world().open_link(settings_link(world(), "rate_us")); }
void Main_Menu::Privicypolicy() { world().open_link(settings_link(world(), "privacy_policy")); }
// Unlike the three fixed links above, the control supplies this one, either as a plain link or as
// a settings key.
void Main_Menu::GameAd(std::string str) { world().open_link(resolve_link(world(), str)); }
void Main_Menu::CloseScenobj(ObjectRef obj) { set_active(obj, false); }

// ---- vehicle browser ------------------------------------------------------------------------

SceneObject* Main_Menu::model(std::int32_t index) const {
  // Returns nullptr for an index outside the list, and an empty slot gives nullptr too, so callers
  // test the result before use.
  if (index < 0 || index >= static_cast<std::int32_t>(car.size())) return nullptr;
  return car[static_cast<std::size_t>(index)].get();
}

// Exactly the buy button of the vehicle on show is visible, and only while it is not owned.
void Main_Menu::buy_buttons_for(std::int32_t index) {
  Prefs& prefs = world().prefs();
  // The numbering is shifted: index 1 is vehicle 2, with BUY1 and Bike2, and index 2 is vehicle 3,
  // with BUY2 and Bike3. Index 0 has no buy button.
  if (index == 1) {
    set_active(BUY2, false);
    set_active(BUY1, prefs.get_int(keys::Bike2) != 1);
  } else if (index == 2) {
    set_active(BUY1, false);
    set_active(BUY2, prefs.get_int(keys::Bike3) != 1);
  } else {
    set_active(BUY1, false);
    set_active(BUY2, false);
  }
}

void Main_Menu::reset_to_display_pose(SceneObject& m) {
  // Without a display point the model keeps the pose it has.
  if (!BikeStartPos) return;
  m.set_position(BikeStartPos->position());
  m.set_rotation(BikeStartPos->rotation());
}

void Main_Menu::nextcar() {
  // The last index is fixed at 2 and not taken from car.size(); a fourth model needs a change here
  // and a case in buy_buttons_for.
  if (Car_Count == 2) return;
  // Car_Count still holds the old index here, hence the + 1: going from 0 to 1 sets the buttons
  // for index 1.
  buy_buttons_for(Car_Count + 1);
  if (SceneObject* left = model(Car_Count)) {
    // The model being left goes back to the display point, so it stands there when it is next
    // shown.
    reset_to_display_pose(*left);
    left->set_active(false);
  }
  Car_Count += 1;
  if (SceneObject* shown = model(Car_Count)) shown->set_active(true);
}

void Main_Menu::backcar() {
  // The first vehicle is the lower end; the browser does not wrap round.
  if (Car_Count == 0) return;
  buy_buttons_for(Car_Count - 1);
  if (SceneObject* left = model(Car_Count)) {
    left->set_active(false);
    reset_to_display_pose(*left);
  }
  // Changed after the old model is hidden, since model(Car_Count) above must still find that one.
  Car_Count -= 1;
  if (SceneObject* shown = model(Car_Count)) shown->set_active(true);
}

// The key and the button must be the pair buy_buttons_for uses, or the button would return for an
// owned vehicle.
void Main_Menu::BuyV2() { buy_vehicle(world(), 1000, keys::Bike2, BUY1, low_Coins_Text); }
void Main_Menu::BuyV3() { buy_vehicle(world(), 2000, keys::Bike3, BUY2, low_Coins_Text); }

// ---- bike colour arrows: recolour the shared bike material --------------------------------

void Main_Menu::bike_colour(int r, int g, int b, int a) {
  // Channels run from 0 to 255. With no material assigned the colour is skipped, but the arrows
  // still switch.
  if (Bike) Bike->color = color8(r, g, b, a);
}

// Each of the four handlers sets a fixed colour and then the arrows that can follow; none stores a
// position, so the visible arrows are the only record of the step.
void Main_Menu::NEXT1() {
  bike_colour(163, 0, 0, 255);
  set_active(N1, false);
  set_active(N2, true);
  set_active(P1, true);
}

void Main_Menu::NEXT2() {
  bike_colour(0, 163, 1, 255);
  // After NEXT1 and NEXT2 the way forward is closed: N1, N2 and P1 are hidden and P2 leads back.
  set_active(N2, false);
  set_active(P1, false);
  set_active(P2, true);
}

void Main_Menu::PERIOUS1() {
  bike_colour(163, 0, 0, 255);
  set_active(N1, false);
  set_active(N2, true);
  set_active(P2, false);
}

void Main_Menu::PERIOUS2() {
  bike_colour(135, 150, 0, 255);
  // Shows N2 and P1 again and hides P2, the same arrows NEXT1 leaves, but with a colour of its
  // own.
  set_active(N2, true);
  set_active(P1, true);
  set_active(P2, false);
}

// Car_Count is registered as a static field because it belongs to the class, not to one menu
// object.
void Main_Menu::reflect(TypeBuilder<Main_Menu>& t) {
  t.field("MainPannel", &Main_Menu::MainPannel)
      .field("Levels", &Main_Menu::Levels)
      .field("Levels2", &Main_Menu::Levels2)
      .field("loading", &Main_Menu::loading)
      .field("Quit_penel", &Main_Menu::Quit_penel)
      .field("vehicleselection", &Main_Menu::vehicleselection)
      .field("soundon", &Main_Menu::soundon)
      .field("soundoff", &Main_Menu::soundoff)
      .field("txt", &Main_Menu::txt)
      .field("car", &Main_Menu::car)
      .field("BikeStartPos", &Main_Menu::BikeStartPos)
      .field("BUY1", &Main_Menu::BUY1)
      .field("BUY2", &Main_Menu::BUY2)
      .field("low_Coins_Text", &Main_Menu::low_Coins_Text)
      .field("Bike", &Main_Menu::Bike)
      .field("N1", &Main_Menu::N1)
      .field("N2", &Main_Menu::N2)
      .field("P1", &Main_Menu::P1)
      .field("P2", &Main_Menu::P2)
      .static_field("Car_Count", &Main_Menu::Car_Count)
      .op("Play", &Main_Menu::Play)
      .op("Selectcehical", &Main_Menu::Selectcehical)
      .op("vehicleback", &Main_Menu::vehicleback)
      .op("nextlevel", &Main_Menu::nextlevel)
      .op("offroad_Back", &Main_Menu::offroad_Back)
      .op("levels_Back", &Main_Menu::levels_Back)
      .op("level2back", &Main_Menu::level2back)
      .op("Select_Level", &Main_Menu::Select_Level)
      .op("Load_Active", &Main_Menu::Load_Active)
      .op("No", &Main_Menu::No)
      .op("yes", &Main_Menu::yes)
      .op("Quit", &Main_Menu::Quit)
      .op("SoundOn", &Main_Menu::SoundOn)
      .op("SoundOff", &Main_Menu::SoundOff)
      .op("Moreapps", &Main_Menu::Moreapps)
      .op("Rateus", &Main_Menu::Rateus)
      .op("Privicypolicy", &Main_Menu::Privicypolicy)
      .op("GameAd", &Main_Menu::GameAd)
      .op("CloseScenobj", &Main_Menu::CloseScenobj)
      .op("nextcar", &Main_Menu::nextcar)
      .op("backcar", &Main_Menu::backcar)
      .op("BuyV2", &Main_Menu::BuyV2)
      .op("BuyV3", &Main_Menu::BuyV3)
      .op("NEXT1", &Main_Menu::NEXT1)
      .op("NEXT2", &Main_Menu::NEXT2)
      .op("PERIOUS1", &Main_Menu::PERIOUS1)
      .op("PERIOUS2", &Main_Menu::PERIOUS2);
}

}  // namespace r20
