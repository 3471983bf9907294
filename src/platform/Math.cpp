/*
 * Converts between Euler angles in degrees and rotation matrices, and inverts 3x3 matrices.
 * fromEuler and toEuler share one turn order, z then x then y, so a change to one must be matched
 * in the other. The angles toEuler hands back pass through wrapDegrees.
 */
#include "platform/Math.hpp"

namespace reef {

namespace {
constexpr float degToRad = 3.14159265358979f / 180.0f;
float wrapDegrees(float d) {
    // fmod keeps the sign of its input, so -450 becomes -90 here and 270 after the next step.
    d = std::fmod(d, 360.0f);
    if (d < 0)
        d += 360.0f;
    // Tiny negative angles from rounding come back as 360; keep them at 0.
    if (d >= 359.9999f)
        d = 0;
    return d;
}
} // namespace

Mat3 Mat3::fromEuler(Vec3 deg) {
    float cx = std::cos(deg.x * degToRad), sx = std::sin(deg.x * degToRad);
    float cy = std::cos(deg.y * degToRad), sy = std::sin(deg.y * degToRad);
    float cz = std::cos(deg.z * degToRad), sz = std::sin(deg.z * degToRad);
    Mat3 rx, ry, rz;
    rx.m[1][1] = cx, rx.m[1][2] = -sx, rx.m[2][1] = sx, rx.m[2][2] = cx;
    ry.m[0][0] = cy, ry.m[0][2] = sy, ry.m[2][0] = -sy, ry.m[2][2] = cy;
    rz.m[0][0] = cz, rz.m[0][1] = -sz, rz.m[1][0] = sz, rz.m[1][1] = cz;
    return ry * rx * rz;
}

Vec3 Mat3::toEuler() const {
    // Inverse of fromEuler (R = Ry * Rx * Rz): m[1][2] = -sin(x).
    float sx = -m[1][2];
    // Rounding can push the sine just past 1, where asin would give NaN.
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[0][2], m[2][2]);
        z = std::atan2(m[1][0], m[1][1]);
    } else {
        // With x at about 90 or -90 degrees, y and z turn about the same axis, so z is set to 0
        // and y takes the whole turn: (90, 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m[2][0], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x / degToRad), wrapDegrees(y / degToRad), wrapDegrees(z / degToRad)};
}

} // namespace reef

namespace reef {
Mat3 inverse(const Mat3& a) {
    const auto& m = a.m;
    float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r;
    // r is still the identity here. A uniform scale of 0.00005 has a determinant near 1.25e-13 and
    // so counts as singular.
    if (std::fabs(det) < 1e-12f)
        return r;
    float inv = 1.0f / det;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return r;
}
} // namespace reef
