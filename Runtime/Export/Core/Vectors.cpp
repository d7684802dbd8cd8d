/*
 * Out-of-line parts of the three vector types: checked component access, normalisation, angles,
 * distances, exact equality and text. The anonymous helpers serve the types through the address of
 * x plus a component count, so a count must match the struct it is used with. Angles go through
 * get_normalized or Normalize and then AngleFromDot.
 */
#include "Runtime/Export/Core/Vectors.h"

namespace FenraEngine
{
namespace
{
float AngleFromDot(float k)
{
    // The clamp removes rounding just past 1 or -1, which would make acos return NaN. acos runs in
    // double, and its result is cut to float before the conversion to degrees.
    return static_cast<float>(std::acos(static_cast<double>(Mathf::Clamp(k, -1.0f, 1.0f)))) * Mathf::kRad2Deg;
}

template<typename V>
float ComponentAt(const V& v, int32_t index, int32_t count)
{
    // Must come before the access: index 3 of a Vector3 would read past z. The code relies on the
    // throw not returning.
    if (index < 0 || index >= count)
        ThrowIndexOutOfRange();
    return (&v.x)[index];
}

template<typename V>
void SetComponentAt(V& v, int32_t index, int32_t count, float value)
{
    // Checked before the write, so a bad index leaves the vector unchanged.
    if (index < 0 || index >= count)
        ThrowIndexOutOfRange();
    (&v.x)[index] = value;
}
}

// Vector2 --------------------------------------------------------------------------

float Vector2::get_Item(int32_t index) const { return ComponentAt(*this, index, 2); }
void Vector2::set_Item(int32_t index, float value) { SetComponentAt(*this, index, 2, value); }

void Vector2::Normalize()
{
    const float m = get_magnitude();
    // NaN lengths also fail this comparison and end as zero.
    if (m > kVectorNormalizeThreshold)
        *this = *this / m;
    else
        *this = zero();
}

float Vector2::Angle(const Vector2& from, const Vector2& to)
{
    return AngleFromDot(Dot(from.get_normalized(), to.get_normalized()));
}

float Vector2::Distance(const Vector2& a, const Vector2& b)
{
    return (a - b).get_magnitude();
}

bool Vector2::Equals(orrery::Object* other) const
{
    const Vector2* v = UnboxIfOfType<Vector2>(other);
    // The null test comes first because a null v marks an object of another type, and the
    // component reads would dereference it.
    return v != nullptr && ComponentEquals(x, v->x) && ComponentEquals(y, v->y);
}

orrery::String* Vector2::ToString() const
{
    return FormatComponents(&x, 2);
}

// Vector3 --------------------------------------------------------------------------

float Vector3::get_Item(int32_t index) const { return ComponentAt(*this, index, 3); }
void Vector3::set_Item(int32_t index, float value) { SetComponentAt(*this, index, 3, value); }

Vector3 Vector3::Normalize(const Vector3& v)
{
    const float m = Magnitude(v);
    return m > kVectorNormalizeThreshold ? v / m : zero();
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta)
{
    const Vector3 d = target - current;
    const float m = d.get_magnitude();
    // The second test catches a length of zero when the delta is negative; without it d / m would
    // be 0 / 0.
    if (m <= maxDistanceDelta || m < 1.401298e-45f)
        return target;
    // Evaluated left to right: unit direction first, then the step. A delta of -1 from the origin
    // with the target at (0, 0, 2) gives (0, 0, -1).
    return current + d / m * maxDistanceDelta;
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal)
{
    const float f = -2.0f * (inDirection.x * inNormal.x + inDirection.y * inNormal.y + inDirection.z * inNormal.z);
    // A falling (0, -3, 0) on the normal (0, 1, 0) has f = 6 and leaves as (0, 3, 0).
    return inDirection + inNormal * f;
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    return AngleFromDot(Dot(Normalize(from), Normalize(to)));
}

float Vector3::Distance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Vector3::Equals(orrery::Object* other) const
{
    const Vector3* v = UnboxIfOfType<Vector3>(other);
    return v != nullptr && ComponentEquals(x, v->x) && ComponentEquals(y, v->y) && ComponentEquals(z, v->z);
}

orrery::String* Vector3::ToString() const
{
    return FormatComponents(&x, 3);
}

// Vector4 --------------------------------------------------------------------------

float Vector4::get_Item(int32_t index) const { return ComponentAt(*this, index, 4); }
void Vector4::set_Item(int32_t index, float value) { SetComponentAt(*this, index, 4, value); }

bool Vector4::Equals(orrery::Object* other) const
{
    const Vector4* v = UnboxIfOfType<Vector4>(other);
    return v != nullptr && ComponentEquals(x, v->x) && ComponentEquals(y, v->y) && ComponentEquals(z, v->z) &&
           ComponentEquals(w, v->w);
}

orrery::String* Vector4::ToString() const
{
    return FormatComponents(&x, 4);
}
}
