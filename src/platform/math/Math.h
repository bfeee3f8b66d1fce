#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;  // red, green, blue, alpha in 0..1

// Axes of the game's world: +Y up, +Z forward, +X right.
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied about Z, then X, then Y.
Quat EulerDegrees(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), that EulerDegrees turns back into q.
Vec3 ToEulerDegrees(Quat q);
// Rotation whose forward axis points along forward and whose up is as close to up as
// possible; identity when forward is (nearly) zero.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Keeps only the turn about the vertical axis (the heading) of q.
Quat YawOnly(Quat q);
// Spherical interpolation, t clamped to 0..1.
Quat Slerp(Quat from, Quat to, float t);

float Clamp01(float v);
float Lerp(float a, float b, float t);           // t clamped to 0..1
Vec3 Lerp(Vec3 a, Vec3 b, float t);              // t clamped to 0..1
float InverseLerp(float a, float b, float v);    // 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
float Distance(Vec3 a, Vec3 b);
// Distance ignoring height.
float FlatDistance(Vec3 a, Vec3 b);
bool Approximately(float a, float b, float epsilon = 1e-5f);
// Direction of v, or zero when v is (nearly) zero.
Vec3 SafeNormalize(Vec3 v);

}  // namespace engine
