#pragma once
// The engine's math vocabulary: glm vectors and quaternions, world axes x right, y up, z forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace r20 {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // RGBA, each channel 0..1

// Euler angles in degrees, applied about z, then x, then y (so y is the outermost turn).
Quat euler_degrees(const Vec3& deg);
Vec3 to_euler_degrees(const Quat& q);
// A colour given in 8-bit channels, each divided by 255.
inline Color color8(int r, int g, int b, int a) {
  return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
               static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f);
}
// Rotation whose forward (+z) axis points along `forward`, with `up` as the up hint.
Quat look_rotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace r20
