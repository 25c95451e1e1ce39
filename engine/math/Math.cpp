#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Vec3 SafeNormalize(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0.0f);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = SafeNormalize(forward);
    if (f == Vec3(0.0f)) return IdentityQuat();
    Vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < 1e-12f) {
        // Up is parallel to forward: pick any perpendicular up.
        Vec3 other = std::fabs(f.y) < 0.9f ? Axis::Up : Axis::Forward;
        right = glm::cross(other, f);
    }
    right = glm::normalize(right);
    Vec3 trueUp = glm::cross(f, right);
    glm::mat3 basis(right, trueUp, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 a = SafeNormalize(axis);
    if (a == Vec3(0.0f)) return IdentityQuat();
    return glm::angleAxis(degrees * kDegToRad, a);
}

float Angle(const Quat& a, const Quat& b) {
    // From the relative rotation's half-angle; atan2 stays exact for small angles,
    // where acos of a dot product near 1 loses most of its digits.
    Quat rel = glm::inverse(a) * b;
    float s = glm::length(Vec3(rel.x, rel.y, rel.z));
    return 2.0f * std::atan2(s, std::fabs(rel.w)) * kRadToDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f) return to;
    float t = std::min(1.0f, maxDegrees / angle);
    if (t >= 1.0f) return to;
    return glm::normalize(glm::slerp(from, to, t));
}

Quat FromEuler(float pitch, float yaw, float roll) {
    Quat qx = glm::angleAxis(pitch * kDegToRad, Axis::Right);
    Quat qy = glm::angleAxis(yaw * kDegToRad, Axis::Up);
    Quat qz = glm::angleAxis(roll * kDegToRad, Axis::Forward);
    return qy * qx * qz;
}

Vec3 ToEuler(const Quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m = Ry * Rx * Rz; the forward column gives yaw and pitch, the right and up
    // columns the roll.
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    auto wrap = [](float deg) {
        float r = std::fmod(deg, 360.0f);
        return r < 0.0f ? r + 360.0f : r;
    };
    return {pitch * kRadToDeg, wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

int32_t RoundHalfEven(float value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = SafeNormalize(from);
    Vec3 b = SafeNormalize(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return IdentityQuat();
    float d = glm::dot(a, b);
    if (d > 0.999999f) return IdentityQuat();
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Axis::Right, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Axis::Up, a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace Engine
