/*
 * Hands the trigonometric work on quaternions to internal calls and does the plain arithmetic here
 * in single precision. Arguments cross as pointers to local copies, and results come back through
 * a pointer to a local that is then returned by value. Matrices store one column after another, so
 * the lookups, the transforms and the product all rest on element (row, column) being at row +
 * column * 4. The sums are bracketed on purpose: float addition is not associative, and regrouping
 * them can change the last bits.
 */
#include "Runtime/Export/Core/Quaternion.h"

#include "Platform/Orrery/InternalCall.h"

namespace FenraEngine
{
namespace
{
// The Euler wrap limits: -0.0001 rad in degrees, and 360 plus that.
constexpr float kEulerLowerLimit = -0.005729578f;
constexpr float kEulerUpperLimit = 359.99426f;

// Shifts by one turn at most: -90 becomes 270 and 359.995 becomes -0.005, but -400 only becomes
// -40. Values a hair below zero, such as -0.001, stay as they are instead of jumping to nearly
// 360. NaN fails both tests and comes back unchanged.
float MakePositive(float degrees)
{
    if (degrees < kEulerLowerLimit)
        return degrees + 360.0f;
    if (degrees > kEulerUpperLimit)
        return degrees - 360.0f;
    return degrees;
}
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis)
{
    // A function-local static is constructed on the first call and reused afterwards. The C++
    // parameter types have to follow the order of the signature text: the angle, the axis, then
    // the output.
    static orrery::InternalCall<void(float, const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,FenraEngine.Vector3&,FenraEngine.Quaternion&)");
    // The call gets the address of this copy, so the caller's own vector is never exposed to it.
    const Vector3 axisCopy = axis;
    Quaternion result{};
    s_Call(degrees, &axisCopy, &result);
    return result;
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    static orrery::InternalCall<void(const Vector3*, const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_FromToRotation(FenraEngine.Vector3&,FenraEngine.Vector3&,FenraEngine.Quaternion&)");
    const Vector3 fromCopy = from;
    const Vector3 toCopy = to;
    Quaternion result{};
    s_Call(&fromCopy, &toCopy, &result);
    return result;
}

// The one-argument form passes Vector3::get_up() as upwards, so both forms end up in this call.
Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards)
{
    static orrery::InternalCall<void(const Vector3*, const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_LookRotation(FenraEngine.Vector3&,FenraEngine.Vector3&,FenraEngine.Quaternion&)");
    const Vector3 forwardCopy = forward;
    const Vector3 upCopy = upwards;
    Quaternion result{};
    s_Call(&forwardCopy, &upCopy, &result);
    return result;
}

// t is passed on exactly as given; no clamping is done on this side.
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    static orrery::InternalCall<void(const Quaternion*, const Quaternion*, float, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Slerp(FenraEngine.Quaternion&,FenraEngine.Quaternion&,System.Single,FenraEngine.Quaternion&)");
    const Quaternion aCopy = a;
    const Quaternion bCopy = b;
    Quaternion result{};
    s_Call(&aCopy, &bCopy, t, &result);
    return result;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    static orrery::InternalCall<void(const Quaternion*, const Quaternion*, float, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Lerp(FenraEngine.Quaternion&,FenraEngine.Quaternion&,System.Single,FenraEngine.Quaternion&)");
    const Quaternion aCopy = a;
    const Quaternion bCopy = b;
    Quaternion result{};
    s_Call(&aCopy, &bCopy, t, &result);
    return result;
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    static orrery::InternalCall<void(const Quaternion*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Inverse(FenraEngine.Quaternion&,FenraEngine.Quaternion&)");
    const Quaternion copy = rotation;
    Quaternion result{};
    s_Call(&copy, &result);
    return result;
}

// The result is in radians. get_eulerAngles multiplies it by Rad2Deg before wrapping, and that
// order matters because the wrap limits are in degrees.
Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation)
{
    static orrery::InternalCall<void(const Quaternion*, Vector3*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(FenraEngine.Quaternion&,FenraEngine.Vector3&)");
    const Quaternion copy = rotation;
    Vector3 result{};
    s_Call(&copy, &result);
    return result;
}

// Expects radians; both Euler forms multiply by Deg2Rad before they get here.
Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler)
{
    static orrery::InternalCall<void(const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(FenraEngine.Vector3&,FenraEngine.Quaternion&)");
    const Vector3 copy = euler;
    Quaternion result{};
    s_Call(&copy, &result);
    return result;
}

// Wraps each component independently, in degrees: (-90, 0, 450) becomes (270, 0, 90).
Vector3 Quaternion::Internal_MakePositive(Vector3 euler)
{
    return {MakePositive(euler.x), MakePositive(euler.y), MakePositive(euler.z)};
}

bool Quaternion::Equals(orrery::Object* other) const
{
    const Quaternion* q = UnboxIfOfType<Quaternion>(other);
    // The null test has to stay first, since the rest reads through q. This goes component by
    // component, whereas operator== tests the dot product, so the two can disagree.
    return q != nullptr && ComponentEquals(x, q->x) && ComponentEquals(y, q->y) && ComponentEquals(z, q->z) &&
           ComponentEquals(w, q->w);
}

orrery::String* Quaternion::ToString() const
{
    // Passes the address of x as the start of four floats, so x, y, z and w must stay adjacent and
    // in this order.
    return FormatComponents(&x, 4);
}

Vector3 operator*(const Quaternion& q, const Vector3& p)
{
    // Doubling once here puts the factor 2 of the rotation matrix into every product below. For a
    // quarter turn about z, q is about (0, 0, 0.7071, 0.7071), so zz and wz are both 1 and the
    // point (1, 0, 0) goes to (0, 1, 0). A quaternion that is not of unit length does not give a
    // pure rotation.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y) + (xz + wy) * p.z,
            ((xy + wz) * p.x + (1.0f - (xx + zz)) * p.y) + (yz - wx) * p.z,
            ((xz - wy) * p.x + (yz + wx) * p.y) + (1.0f - (xx + yy)) * p.z};
}

// Matrix4x4 -------------------------------------------------------------------------

Matrix4x4::Matrix4x4(const Vector4& column0, const Vector4& column1, const Vector4& column2, const Vector4& column3)
{
    const Vector4* columns[4] = {&column0, &column1, &column2, &column3};
    // Column c fills four consecutive slots: the y of column 2, for example, lands in m[9].
    for (int c = 0; c < 4; ++c)
    {
        m[c * 4 + 0] = columns[c]->x;
        m[c * 4 + 1] = columns[c]->y;
        m[c * 4 + 2] = columns[c]->z;
        m[c * 4 + 3] = columns[c]->w;
    }
}

Matrix4x4 Matrix4x4::zero()
{
    return Matrix4x4(Vector4::zero(), Vector4::zero(), Vector4::zero(), Vector4::zero());
}

Matrix4x4 Matrix4x4::identity()
{
    return Matrix4x4(Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                     Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    static orrery::InternalCall<void(const Vector3*, const Quaternion*, const Vector3*, Matrix4x4*)> s_Call(
        "FenraEngine.Matrix4x4::INTERNAL_CALL_TRS(FenraEngine.Vector3&,FenraEngine.Quaternion&,FenraEngine.Vector3&,FenraEngine.Matrix4x4&)");
    const Vector3 positionCopy = position;
    const Quaternion rotationCopy = rotation;
    const Vector3 scaleCopy = scale;
    Matrix4x4 result = zero();
    s_Call(&positionCopy, &rotationCopy, &scaleCopy, &result);
    return result;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v)
{
    Matrix4x4 result = zero();
    // The diagonal slots are 5 apart because row r, column r is at r + 4r. The last one is 1, so
    // that MultiplyPoint divides by 1.
    result.m[0] = v.x;
    result.m[5] = v.y;
    result.m[10] = v.z;
    result.m[15] = 1.0f;
    return result;
}

float Matrix4x4::get_Item(int32_t index) const
{
    // Only the combined index is checked. Through the pair form, row 4 of column 0 becomes index 4
    // and reads row 0 of column 1 without an exception.
    if (index < 0 || index >= 16)
        ThrowIndexOutOfRange();
    return m[index];
}

Vector4 Matrix4x4::GetColumn(int32_t index) const
{
    if (index < 0 || index >= 4)
        ThrowIndexOutOfRange();
    return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2], m[index * 4 + 3]};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const
{
    const Vector3 affine = MultiplyPoint3x4(p);
    // Row 3 supplies the divisor. With a bottom row of (0, 0, 0, 1) it is 1 and the point is
    // unchanged by it; with (0, 0, 1, 0) and p.z = 2, r is 0.5 and the affine result is halved. A
    // zero divisor raises nothing and yields infinities or NaN.
    const float r = 1.0f / (At(3, 3) + ((At(3, 0) * p.x + At(3, 1) * p.y) + At(3, 2) * p.z));
    return {affine.x * r, affine.y * r, affine.z * r};
}

// Adds column 3 as the translation and ignores row 3, so it matches MultiplyPoint only when that
// row is (0, 0, 0, 1).
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const
{
    return {At(0, 3) + ((At(0, 0) * p.x + At(0, 1) * p.y) + At(0, 2) * p.z),
            At(1, 3) + ((At(1, 0) * p.x + At(1, 1) * p.y) + At(1, 2) * p.z),
            At(2, 3) + ((At(2, 0) * p.x + At(2, 1) * p.y) + At(2, 2) * p.z)};
}

// Leaves column 3 out, so translation has no effect: under a pure shift by (5, 0, 0), the vector
// (1, 0, 0) stays as it is, while the same point would go to (6, 0, 0).
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const
{
    return {(At(0, 0) * v.x + At(0, 1) * v.y) + At(0, 2) * v.z, (At(1, 0) * v.x + At(1, 1) * v.y) + At(1, 2) * v.z,
            (At(2, 0) * v.x + At(2, 1) * v.y) + At(2, 2) * v.z};
}

int32_t Matrix4x4::GetHashCode() const
{
    // The differing shifts make a column's place count; a plain exclusive-or would give the same
    // hash for the columns in any order.
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

bool Matrix4x4::Equals(orrery::Object* other) const
{
    const Matrix4x4* matrix = UnboxIfOfType<Matrix4x4>(other);
    if (matrix == nullptr)
        return false;
    for (int32_t c = 0; c < 4; ++c)
    {
        // The vector's Equals takes an object, hence the boxing of each column. The first column
        // that differs ends the loop.
        if (!GetColumn(c).Equals(orrery::Box(matrix->GetColumn(c))))
            return false;
    }
    return true;
}

orrery::String* Matrix4x4::ToString() const
{
    float rows[16];
    for (int i = 0; i < 16; ++i)
        rows[i] = At(i / 4, i % 4);
    return FormatComponents(rows, 16);
}

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    Matrix4x4 result;
    for (int j = 0; j < 4; ++j)
    {
        for (int row = 0; row < 4; ++row)
        {
            // Column j of the product is lhs applied to column j of rhs, so the product applies
            // rhs first. Writing to a separate result keeps both operands intact while they are
            // still being read.
            result.m[j * 4 + row] = ((lhs.m[row] * rhs.m[j * 4] + lhs.m[4 + row] * rhs.m[j * 4 + 1]) +
                                     lhs.m[8 + row] * rhs.m[j * 4 + 2]) +
                                    lhs.m[12 + row] * rhs.m[j * 4 + 3];
        }
    }
    return result;
}
}
