/*
 * Implements the vector functions that need branches for degenerate input: finding a
 * perpendicular, making a pair orthonormal and normalising over a wide range. OrthoNormalize falls
 * back on OrthoNormalVector when its tangent has no usable direction.
 */
#include "Runtime/Math/Vector3.h"

#include <cmath>

Vector3f OrthoNormalVector(const Vector3f& v)
{
    const float kOneOverSqrt2 = 0.70710677f;
    // For a unit v, one of the two sums of squares is always at least about 0.5, so choosing by z
    // keeps the divisor well away from zero. (0, 0, 1) gives (0, -1, 0).
    if (std::fabs(v.z) > kOneOverSqrt2)
    {
        const float scale = 1.0f / std::sqrt(v.y * v.y + v.z * v.z);
        return Vector3f(0.0f, -v.z * scale, v.y * scale);
    }
    const float scale = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    return Vector3f(-v.y * scale, v.x * scale, 0.0f);
}

void OrthoNormalize(Vector3f& normal, Vector3f& tangent)
{
    const float kMinLength = 0.00001f;
    const float normalLength = Magnitude(normal);
    normal = normalLength > kMinLength ? normal / normalLength : Vector3f::xAxis;

    // The projection is right just for a unit normal, so the normal has to be settled first.
    tangent -= normal * Dot(normal, tangent);
    const float tangentLength = Magnitude(tangent);
    tangent = tangentLength < kMinLength ? OrthoNormalVector(normal) : tangent / tangentLength;
}

Vector3f NormalizeRobust(const Vector3f& v, float epsilon, float& inverseLength)
{
    float components[3];
    for (int i = 0; i < 3; ++i)
        components[i] = std::fabs(v[i]) <= epsilon ? 0.0f : v[i];

    const float ax = std::fabs(components[0]);
    const float ay = std::fabs(components[1]);
    const float az = std::fabs(components[2]);
    int dominant;
    if (ax >= ay && ax >= az)
        dominant = 0;
    else if (ay >= az)
        dominant = 1;
    else
        dominant = 2;

    // Ties go to the lower index, so an all-zero vector always ends with dominant 0 and this one
    // test is enough.
    if (dominant == 0 && components[0] == 0.0f)
    {
        inverseLength = 0.0f;
        return Vector3f::yAxis;
    }

    // Dividing by the dominant magnitude first keeps every square in range.
    const float largest = std::fabs(components[dominant]);
    const int other1 = (dominant + 1) % 3;
    const int other2 = (dominant + 2) % 3;
    const float a = components[other1] / largest;
    const float b = components[other2] / largest;
    // The dominant component counts as 1 and the other two lie within -1 to 1, so the sum stays
    // between 1 and 3. For (0, -3, 4), the ratios are 0 and -0.75, the scale is 0.8, the result
    // (0, -0.6, 0.8) and the inverse length 0.8 / 4 = 0.2.
    const float scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b + 1.0));

    Vector3f result;
    result[other1] = a * scale;
    result[other2] = b * scale;
    result[dominant] = components[dominant] < 0.0f ? -scale : scale;
    inverseLength = scale / largest;
    return result;
}
