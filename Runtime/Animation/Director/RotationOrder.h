#pragma once

// The six orders in which three rotations about x, y and z compose, as the
// signs of the two halves of each component of the product (row 0 turns
// about x first, then y, then z). Clip Euler curves name their row; the
// Euler muscle axes use row 0.

#include "Runtime/Animation/Director/KinetraMath.h"

namespace kinetra::math
{
inline constexpr int kRotationOrderCount = 6;

// The rotation from the sines s and cosines c of the three half angles, by a row of the table (any other row: 0).
inline float4 ComposeHalfAngles(const float3& s, const float3& c, int order)
{
    struct Signs
    {
        float4 f, s;
    };
    static constexpr Signs kRows[kRotationOrderCount] = {
        {{1, 1, 1, 1}, {-1, 1, -1, 1}}, {{1, 1, 1, 1}, {1, 1, -1, -1}}, {{1, -1, 1, 1}, {-1, 1, 1, 1}},
        {{1, 1, 1, 1}, {-1, 1, 1, -1}}, {{1, -1, 1, 1}, {1, 1, -1, 1}},  {{1, -1, 1, 1}, {1, 1, 1, -1}}};
    const Signs& row = kRows[order >= 0 && order < kRotationOrderCount ? order : 0];
    return {row.f.x * s.x * c.y * c.z + row.s.x * c.x * s.y * s.z, row.f.y * s.x * c.y * s.z + row.s.y * c.x * s.y * c.z,
            row.f.z * c.x * c.y * s.z + row.s.z * s.x * s.y * c.z, row.f.w * c.x * c.y * c.z + row.s.w * s.x * s.y * s.z};
}
}
