// Internal calls of FenraEngine.Quaternion, Matrix4x4, Bounds and Mathf. Value
// types pass by pointer in their managed layout, which is the engine's.

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/PerlinNoise.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"
#include "artifacts/generated/common/runtime/LookRotation.h"

namespace
{
constexpr Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

// NaN fails both comparisons and is returned as it came.
float Clamp01(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Quaternion -----------------------------------------------------------------------

void Quaternion_INTERNAL_CALL_AngleAxis(float degrees, const Vector3f* axis, Quaternionf* result)
{
    // The axis need not be normalised; it is divided by its length below. Writing the test as a
    // negated greater-than also sends a NaN length to the identity result.
    const float length = Magnitude(*axis);
    if (!(length > 0.000001f))
    {
        *result = kIdentity;
        return;
    }
    // A quaternion holds half the angle. For 90 degrees, 90 / 360 * 2 * pi * 0.5 is pi / 4, so the
    // axis (0, 0, 2) gives about (0, 0, 0.707, 0.707).
    const float half = degrees / 360.0f * 2.0f * kPI * 0.5f;
    const float sine = std::sin(half);
    *result = Quaternionf(axis->x / length * sine, axis->y / length * sine, axis->z / length * sine, std::cos(half));
}

void Quaternion_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to, Quaternionf* result)
{
    *result = FromToRotation(*from, *to);
}

void Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* up, Quaternionf* result)
{
    // Starts as identity because the helper leaves it untouched when it fails; the script then
    // gets no rotation and a log message, not an exception.
    Quaternionf rotation = kIdentity;
    if (!LookRotationOrShortestTurn(*forward, *up, rotation))
        LogString("Look rotation viewing vector is zero");
    *result = rotation;
}

// t is clamped, so values outside 0 to 1 give an end rotation and never extrapolate.
void Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* result)
{
    *result = QuaternionSlerp(*a, *b, Clamp01(t));
}

// The blend along the shorter arc, normalised.
void Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* result)
{
    t = Clamp01(t);
    // q and -q are the same rotation. Flipping b when the dot product is negative makes the blend
    // take the shorter way.
    const Quaternionf to = Dot(*a, *b) < 0.0f ? -*b : *b;
    const Quaternionf r(a->x + (to.x - a->x) * t, a->y + (to.y - a->y) * t, a->z + (to.z - a->z) * t,
                        a->w + (to.w - a->w) * t);
    // After the flip, two unit inputs have a dot product of at least 0, so this length is never
    // below about 0.707 and the division is well defined.
    const float length = std::sqrt(r.w * r.w + (r.z * r.z + (r.y * r.y + r.x * r.x)));
    *result = r / length;
}

// The conjugate, not divided by the squared length.
void Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* rotation, Quaternionf* result)
{
    *result = Conjugate(*rotation);
}

void Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation, Vector3f* result)
{
    // The input may be unnormalised. One of almost no length, such as all zeros, has no direction
    // to scale up and is read as the identity.
    const float length = Magnitude(*rotation);
    const Quaternionf unit = length < 0.00001f ? kIdentity : *rotation / length;
    *result = QuaternionToEuler(unit, kOrderZXY);
}

// Uses the same kOrderZXY as the conversion above. Both must keep the same order, or angles would
// not survive the trip to a quaternion and back.
void Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler, Quaternionf* result)
{
    *result = EulerToQuaternion(*euler, kOrderZXY);
}

// Matrix4x4, Bounds, Mathf -----------------------------------------------------------------

void Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale,
                                 Matrix4x4f* result)
{
    result->SetTRS(*position, *rotation, *scale);
}

// Faces included.
int32_t Bounds_INTERNAL_CALL_Internal_Contains(const AABB* bounds, const Vector3f* point)
{
    // With bounds from -1 to 1 on x, a point at 1 is inside and one at 1.01 is outside. A NaN
    // coordinate fails its comparisons and counts as outside.
    const Vector3f min = bounds->GetMin();
    const Vector3f max = bounds->GetMax();
    return min.x <= point->x && point->x <= max.x && min.y <= point->y && point->y <= max.y && min.z <= point->z &&
           point->z <= max.z;
}

float Mathf_GammaToLinearSpace(float value)
{
    return GammaToLinearSpace(value);
}

float Mathf_PerlinNoise(float x, float y)
{
    // Shifts and scales the raw noise: -0.69 becomes 0 and 0.793 becomes 1. The result is not
    // clamped, so raw values beyond those two would land outside 0 to 1.
    return (PerlinNoise(x, y) + 0.69f) / 1.483f;
}
}

FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_AngleAxis)
FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_FromToRotation)
FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_LookRotation)
FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_Slerp)
FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_Lerp)
FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_Inverse)
FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_Internal_ToEulerRad)
FENRA_INTERNAL_CALL(Quaternion, INTERNAL_CALL_Internal_FromEulerRad)
FENRA_INTERNAL_CALL(Matrix4x4, INTERNAL_CALL_TRS)
FENRA_INTERNAL_CALL(Bounds, INTERNAL_CALL_Internal_Contains)
FENRA_INTERNAL_CALL(Mathf, GammaToLinearSpace)
FENRA_INTERNAL_CALL(Mathf, PerlinNoise)
