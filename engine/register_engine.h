#pragma once
namespace r20 {
class Registry;
// Every engine component type, for scene files and the console.
void register_engine_types(Registry& registry);
}  // namespace r20
