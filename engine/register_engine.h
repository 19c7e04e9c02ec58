#pragma once
namespace r20 {
class Registry;
// Every engine component type, for scene files and the console, and the engine's services for
// each new world made with this registry (prefs, sound, assets, scene loading).
void register_engine_types(Registry& registry);
}  // namespace r20
