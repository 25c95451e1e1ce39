#pragma once
// Vector, quaternion and rotation helpers of the engine. The world is left-handed:
// x right, y up, z forward; an object's forward, up and right axes are its local
// +z, +y and +x. Angles at this interface are in degrees.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A colour of four floats in 0..1.
struct Rgba {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

namespace Axis {
inline constexpr Vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Forward{0.0f, 0.0f, 1.0f};
}  // namespace Axis

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline Quat IdentityQuat() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// The rotation whose forward axis is `forward` and whose up axis is `up` made
// perpendicular to it. A zero forward gives the identity; an up parallel to the
// forward falls back to another up so the result is still a valid rotation.
Quat LookRotation(Vec3 forward, Vec3 up = Axis::Up);

// Rotation of `degrees` about `axis` (the axis need not be unit length).
Quat AngleAxis(float degrees, Vec3 axis);

// Angle in degrees (0..180) of the smallest rotation taking `a` to `b`.
float Angle(const Quat& a, const Quat& b);

// Steps from `from` toward `to` along the shortest arc by at most `maxDegrees`,
// reaching `to` when it is closer than that.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Euler angles in degrees, applied about world z, then x, then y:
// the rotation is Ry(yaw) * Rx(pitch) * Rz(roll). Positive pitch lowers the
// nose; yaw 90 faces world +x.
Quat FromEuler(float pitch, float yaw, float roll);
inline Quat FromEuler(Vec3 degrees) {
    return FromEuler(degrees.x, degrees.y, degrees.z);
}
// The inverse of FromEuler, with pitch in -90..90 and yaw and roll in 0..360.
Vec3 ToEuler(const Quat& q);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int32_t RoundHalfEven(float value);

// Shortest rotation taking direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);

inline float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Unit vector, or zero for a vector too short to normalise.
Vec3 SafeNormalize(Vec3 v);

}  // namespace Engine
