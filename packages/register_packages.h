#pragma once
namespace r20 {
class Registry;
// Component types of the ready-made packages (vehicles, motorbikes, path mover).
void register_package_types(Registry& registry);
}  // namespace r20
