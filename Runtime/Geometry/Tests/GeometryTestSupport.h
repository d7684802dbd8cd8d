/*
 * Supplies the special float values, a per-component vector comparison and a matrix builder taking
 * degrees, so that the geometry tests can write their cases compactly.
 */
#pragma once

// Matchers and matrices shared by the geometry tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rotations.h"
#include "Runtime/Math/Vector3.h"

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Copies both arguments first, so that each expression is evaluated once. The do-while makes the
// macro a single statement, usable under an unbraced if. A NaN component fails the comparison.
#define EXPECT_VECTOR3_NEAR(expected, actual, tolerance)                     \
    do                                                                       \
    {                                                                        \
        const Vector3f expectedValue_ = (expected);                          \
        const Vector3f actualValue_ = (actual);                              \
        EXPECT_NEAR(expectedValue_.x, actualValue_.x, tolerance) << "x";     \
        EXPECT_NEAR(expectedValue_.y, actualValue_.y, tolerance) << "y";     \
        EXPECT_NEAR(expectedValue_.z, actualValue_.z, tolerance) << "z";     \
    } while (false)

// The angles are converted because EulerToQuaternion expects radians: 90 becomes about 1.5708.
inline Matrix4x4f MakeTRS(const Vector3f& position, const Vector3f& eulerDegrees, const Vector3f& scale)
{
    const Vector3f radians = eulerDegrees * (3.14159265358979f / 180.0f);
    Matrix4x4f matrix;
    matrix.SetTRS(position, EulerToQuaternion(radians), scale);
    return matrix;
}
