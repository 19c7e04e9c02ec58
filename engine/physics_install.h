#pragma once
namespace r20 {
class World;
// Gives the world its physics (Bullet): bodies, colliders, triggers.
void install_physics(World& world);
}  // namespace r20
