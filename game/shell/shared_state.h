#pragma once
// Everything that scripts of different scenes share, in one list: the integers kept in the prefs
// store across runs, and the class-wide values that last for one run.
//
// Saved keys: scripts name a key only through these constants, never by its text, so a misspelt
// key does not compile instead of quietly starting a new one. Every read defaults to 0. The texts
// are what players' save files hold: never change one.
//
// Class-wide values: start at 0, false or empty at every launch (the registry resets them) and are
// never saved. Each is a static member of the script class that the scenes know it by
// (Main_Menu::Car_Count, ...), bound to the variable here.
#include <cstdint>
#include <string_view>

#include "engine/core/object_ref.h"

namespace r20 {

class AdsScript;
class SoundManager;

namespace keys {
// The level number the player chose, 1 to 20. Written by Main_Menu.Select_Level; read by the level
// manager (which level to activate) and the finish line (which level was completed).
inline constexpr std::string_view Levels = "Levels";
// Checkpoints still to pass in the current run. Seeded by the level manager, minus 1 at each
// checkpoint gate; above 0 at the finish line means a gate was missed.
inline constexpr std::string_view chk = "chk";
// The coin balance: plus 200 per completed level and 1000 per rewarded video, minus the price of a
// bought vehicle. Shown by the main menu's coin label.
inline constexpr std::string_view Secore = "Secore";
// The level number completed last (even when lower than an earlier one). Written by the finish line.
inline constexpr std::string_view Unlock = "Unlock";
// The highest completed level the level list has seen; never decreases. Kept by `unlock`.
inline constexpr std::string_view UnlockStatus = "UnlockStatus";
// 1: the next start of the main menu opens on the level list (Game_UI.Next); the menu sets it to 0.
inline constexpr std::string_view ClickNext = "ClickNext";
// 1: vehicle 2 / vehicle 3 bought in the shop strip (BUY_Vehicals).
inline constexpr std::string_view Buyed2 = "Buyed2";
inline constexpr std::string_view Buyed3 = "Buyed3";
// 1: vehicle 2 (index 1) / vehicle 3 (index 2) bought through the menu's vehicle browser.
inline constexpr std::string_view Bike2 = "Bike2";
inline constexpr std::string_view Bike3 = "Bike3";
// Index of the rotating promo panel's next picture (ChangeAds).
inline constexpr std::string_view Ad = "Ad";
// Read, never written: the level from which LOCKMANAGERSCRIPT opens levels 2 to 10 ("Unlock" is
// another key).
inline constexpr std::string_view unlock = "unlock";
// Read, never written: the highest level-button index that LevelHandler makes clickable.
inline constexpr std::string_view count = "count";
// Read, never written: at 0, Game_Paly1 moves two scene objects to the world origin.
inline constexpr std::string_view Level = "Level";

// Every key above, for tests and tools that check the list.
inline constexpr std::string_view all[] = {Levels, chk,    Secore, Unlock, UnlockStatus, ClickNext, Buyed2,
                                           Buyed3, Bike2,  Bike3,  Ad,     unlock,       count,     Level};
}  // namespace keys

namespace shared {
// Main_Menu::Car_Count, 0 to 2: the vehicle index, the vehicle on show in the menu and driven in the
// levels. Set by the vehicle browser; read by the level manager, the HUD, leval_fail, cameraSwitch.
inline std::int32_t Car_Count = 0;
// ChangeCarColor::CheckColorSelection, 0 to 7: the body colour, 0 none chosen, then red, yellow,
// green, white, black, blue, magenta. Set by ChangeCarColor; read by it and ChangeColorInGame.
inline std::int32_t CheckColorSelection = 0;
// Game_UI::l: the level countdown may run (true once the HUD's intro has ended).
inline bool l = false;
// BreakONBusColision::IsCarStop: the player's vehicle is inside a braking traffic trigger; read by
// the braking traffic and TyreRotation.
inline bool IsCarStop = false;
// AdsScript::instance: the single ad facade, set by the facade when it is created.
inline Ref<AdsScript> ads_instance;
// SoundManager::soundManager (SoundManager::Instance()): the single sound manager, the first created.
inline Ref<SoundManager> sound_manager;
}  // namespace shared

}  // namespace r20
