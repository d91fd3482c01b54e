/*
 * Converts between Euler angles in degrees, quaternions and look directions on top of GLM.
 */
#include "engine/math.h"

#include <cmath>

namespace engine {

Quat QuatFromEuler(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle such as -1e-9 rounds to exactly 360 after the addition, which would
    // break the [0, 360) range.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 EulerFromQuat(const Quat& q) {
    // Inverse of QuatFromEuler (y * x * z order).
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; element [col][row] in GLM.
    float sx = -m[2][1];
    // Rounding can leave sx just past 1, where asin would return NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, y and z turn about the same axis, so y takes the whole turn and z
        // is zero.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 dir, Vec3 up) {
    float len = glm::length(dir);
    if (len < 1e-6f) return QuatIdentity();
    Vec3 f = dir / len;
    Vec3 r = glm::cross(up, f);
    // With dir parallel to up the cross product vanishes and cannot be normalized.
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return glm::normalize(glm::slerp(a, b, t));
}

}  // namespace engine
