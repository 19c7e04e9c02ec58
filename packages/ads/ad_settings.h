#pragma once
// How the simulated ad services behave, from the "ads" section of the launch's settings
// (assets/settings.json with the player's own settings laid over it). Missing keys keep the
// defaults below; a value of the wrong kind is ignored with a warning. The one reader of "ads".
#include <optional>
#include <string>

namespace r20 {

class World;

struct AdSettings {
  float ready_after_s = 3.0f;   // initialise -> first video ad ready (real time)
  float refill_after_s = 3.0f;  // an ad leaves the screen -> the next one is ready
  float show_seconds = 5.0f;    // how long an ad stays on screen unless closed
  float load_seconds = 1.0f;    // ad-unit load -> loaded (or failed) event
  bool fail_loads = false;      // no video ad ever gets ready; every ad-unit load fails
  bool fail_shows = false;      // rewarded shows report "failed to show"
  bool test_mode = false;       // ad-unit ads are test ads (shown on the overlay)
  double reward_amount = 10.0;  // what a rewarded video reports; the game pays its own amount
  std::string reward_type = "coins";
  // The deployment's identifiers, when the settings give them: the video-ad service's game id and
  // the three ad units'. The facade keeps its scene's values for the ones missing here.
  std::optional<std::string> game_id, banner_id, interstitial_id, rewarded_id;
  bool test_mode_given = false;  // the settings name test_mode (else the facade keeps its own)

  static AdSettings from(World& world);
};

}  // namespace r20
