// Members of the vectors, rotations and matrices that box, format, throw or
// reach native code.
#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ValueTypeSupport.h"

namespace FenraEngine
{
namespace
{
// Being noreturn, it lets the float-returning switches below end in a default case without a
// value.
[[noreturn]] void ThrowIndex(const char* message)
{
    orrery::ThrowNew<orrery::IndexOutOfRangeException>(message);
}

}

// Negative indices reach the default case too, so there is no separate lower check.
float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
        case 0: return x;
        case 1: return y;
        default: ThrowIndex(texts::kVectorIndexOutOfRange);
    }
}

// A bad index throws before anything is written, so the vector stays as it was.
void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
        case 0: x = value; break;
        case 1: y = value; break;
        default: ThrowIndex(texts::kVectorIndexOutOfRange);
    }
}

// The list must follow the field order of the class, since ExactlyEqual reads the boxed value as a
// plain run of floats. Its class must be exactly Vector2: a boxed Vector3 with the same x and y is
// unequal, and so is null.
bool Vector2::Equals(orrery::Object* other) const
{
    return ExactlyEqual<Vector2>({x, y}, other);
}

// The array length comes from the braced list, two here; each component is boxed into the argument
// array for the composite format.
orrery::String* Vector2::ToString() const
{
    return FormatValues(texts::kVector2Format, {x, y});
}

float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: ThrowIndex(texts::kVectorIndexOutOfRange);
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
        case 0: x = value; break;
        case 1: y = value; break;
        case 2: z = value; break;
        default: ThrowIndex(texts::kVectorIndexOutOfRange);
    }
}

bool Vector3::Equals(orrery::Object* other) const
{
    return ExactlyEqual<Vector3>({x, y, z}, other);
}

orrery::String* Vector3::ToString() const
{
    return FormatValues(texts::kVector3Format, {x, y, z});
}

// Uses a different message constant from the two smaller vectors.
float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: ThrowIndex(texts::kIndexOutOfRange);
    }
}

void Vector4::set_Item(int32_t index, float value)
{
    switch (index)
    {
        case 0: x = value; break;
        case 1: y = value; break;
        case 2: z = value; break;
        case 3: w = value; break;
        default: ThrowIndex(texts::kIndexOutOfRange);
    }
}

bool Vector4::Equals(orrery::Object* other) const
{
    return ExactlyEqual<Vector4>({x, y, z, w}, other);
}

orrery::String* Vector4::ToString() const
{
    return FormatValues(texts::kVector4Format, {x, y, z, w});
}

// The angle is passed on unconverted, in degrees as RotateAround supplies it. The result starts
// zeroed and is filled by the native call, as in the rotation functions that follow.
Quaternion Quaternion::AngleAxis(float angle, Vector3 axis)
{
    static orrery::InternalCall<void(float, const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,FenraEngine.Vector3&,FenraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(angle, &axis, &result);
    return result;
}

// All three values cross by address, the output last; the argument addresses are those of this
// function's own copies, so the caller's vectors cannot change.
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    static orrery::InternalCall<void(const Vector3*, const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_FromToRotation(FenraEngine.Vector3&,FenraEngine.Vector3&,"
        "FenraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&from, &to, &result);
    return result;
}

// The order of the two vectors matters: forward comes first, upwards second, and both have the
// same type, so a swap would compile.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards)
{
    static orrery::InternalCall<void(const Vector3*, const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_LookRotation(FenraEngine.Vector3&,FenraEngine.Vector3&,"
        "FenraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&forward, &upwards, &result);
    return result;
}

// t goes by value between the inputs and the output, and is not clamped on this side.
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    static orrery::InternalCall<void(const Quaternion*, const Quaternion*, float, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Slerp(FenraEngine.Quaternion&,FenraEngine.Quaternion&,System.Single,"
        "FenraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&a, &b, t, &result);
    return result;
}

// Same signature as Slerp, so only the registered name tells the two calls apart.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    static orrery::InternalCall<void(const Quaternion*, const Quaternion*, float, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Lerp(FenraEngine.Quaternion&,FenraEngine.Quaternion&,System.Single,"
        "FenraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&a, &b, t, &result);
    return result;
}

// Transform::Rotate uses this to bring a world turn into the transform's own frame.
Quaternion Quaternion::Inverse(Quaternion rotation)
{
    static orrery::InternalCall<void(const Quaternion*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Inverse(FenraEngine.Quaternion&,FenraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&rotation, &result);
    return result;
}

// No unit conversion happens here or in Internal_FromEulerRad, so callers that work in degrees
// must convert on their side.
Vector3 Quaternion::Internal_ToEulerRad(Quaternion rotation)
{
    static orrery::InternalCall<void(const Quaternion*, Vector3*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(FenraEngine.Quaternion&,FenraEngine.Vector3&)");
    Vector3 result{};
    s_Call(&rotation, &result);
    return result;
}

Quaternion Quaternion::Internal_FromEulerRad(Vector3 euler)
{
    static orrery::InternalCall<void(const Vector3*, Quaternion*)> s_Call(
        "FenraEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(FenraEngine.Vector3&,FenraEngine.Quaternion&)");
    Quaternion result{};
    s_Call(&euler, &result);
    return result;
}

// Compares components, not orientations: q and -q describe the same rotation but are unequal here.
bool Quaternion::Equals(orrery::Object* other) const
{
    return ExactlyEqual<Quaternion>({x, y, z, w}, other);
}

// Shares the Vector4 format, as both have four components in the order x, y, z, w.
orrery::String* Quaternion::ToString() const
{
    return FormatValues(texts::kVector4Format, {x, y, z, w});
}

// Position, rotation and scale go by address in that order, which the registered signature fixes.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    static orrery::InternalCall<void(const Vector3*, const Quaternion*, const Vector3*, Matrix4x4*)> s_Call(
        "FenraEngine.Matrix4x4::INTERNAL_CALL_TRS(FenraEngine.Vector3&,FenraEngine.Quaternion&,FenraEngine.Vector3&,"
        "FenraEngine.Matrix4x4&)");
    Matrix4x4 result;
    s_Call(&position, &rotation, &scale, &result);
    return result;
}

float Matrix4x4::get_Item(int32_t index) const
{
    // m is a plain array without a check of its own. Elements lie column after column, so index 6
    // is row 2 of column 1.
    if (index < 0 || index > 15)
        ThrowIndex(texts::kMatrixIndexOutOfRange);
    return m[index];
}

Vector4 Matrix4x4::GetColumn(int32_t index) const
{
    if (index < 0 || index > 3)
        ThrowIndex(texts::kColumnIndexOutOfRange);
    // A column is four consecutive elements: column 2 is m[8] to m[11].
    return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2], m[index * 4 + 3]};
}

// Each column's hash gets a different shift, so that exchanging columns usually changes the
// result. Column hashes 1, 1, 4 and 2 give 1 ^ 4 ^ 1 ^ 1 = 5. The hash is built from the same
// columns that Equals compares, and a change to one must keep equal matrices at equal hashes.
int32_t Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ (GetColumn(1).GetHashCode() << 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

bool Matrix4x4::Equals(orrery::Object* other) const
{
    // The exact class test must come before Unbox, which reads the object as a Matrix4x4.
    if (other == nullptr || other->GetClass() != orrery::ClassOf<Matrix4x4>())
        return false;
    const Matrix4x4& theirs = orrery::Unbox<Matrix4x4>(other);
    // Vector4::Equals takes an object, so each column of the other matrix is boxed for it; the
    // loop stops at the first column that differs.
    for (int32_t column = 0; column < 4; ++column)
        if (!GetColumn(column).Equals(orrery::Box(theirs.GetColumn(column))))
            return false;
    return true;
}

orrery::String* Matrix4x4::ToString() const
{
    // Storage runs by column but the text runs by row, so the elements are transposed first:
    // rows[1], row 0 of column 1, comes from m[4], and rows[7] from m[13].
    float rows[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            rows[row * 4 + column] = m[row + column * 4];
    return FormatValues(texts::kMatrix4x4Format, rows);
}
}
