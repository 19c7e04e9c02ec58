#pragma once
namespace r20 {
class Registry;
// Every script of the game, folder by folder (each folder keeps its own list).
void register_game_types(Registry& registry);
void register_shell_types(Registry& registry);
void register_frontend_types(Registry& registry);
void register_level_types(Registry& registry);
void register_interactions_types(Registry& registry);
void register_scenery_types(Registry& registry);
void register_audio_types(Registry& registry);
void register_ads_types(Registry& registry);
}  // namespace r20
