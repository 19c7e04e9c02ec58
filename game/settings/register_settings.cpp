/*
 * Adds the settings panel and the controls view to the registry it is given.
 */
#include "engine/core/registry.h"
#include "game/register_game.h"
#include "game/settings/ControlsView.h"
#include "game/settings/SettingsPanel.h"

namespace r20 {

void register_settings_types(Registry& r) {
  r.add<SettingsPanel>();
  r.add<ControlsView>();
}

}  // namespace r20
