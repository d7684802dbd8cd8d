/*
 * Carries the transform's pose, space conversions and hierarchy across to native code and builds
 * the composite moves on top of them. Single values pass by address through ReadValue and
 * WriteValue, conversions through Map, and references and integers directly. Translate, Rotate and
 * RotateAround read the current pose, compute in managed terms and write the result back, so each
 * is several native calls and not one atomic step. The enumerator keeps only an index and asks the
 * transform again at every step.
 */
#include "Runtime/Export/Core/Transform.h"

#include "Runtime/Export/Core/Debug.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/ValueByAddress.h"

namespace FenraEngine
{
using orrery::InternalCall;

// The pose ---------------------------------------------------------------------------

Vector3 Transform::get_localPosition()
{
    // The pointer type in the signature picks the helper: ReadValue accepts a plain Value pointer,
    // WriteValue a const one, and both deduce their types from it.
    static InternalCall<void(Transform*, Vector3*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_localPosition(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}

void Transform::set_localPosition(Vector3 value)
{
    static InternalCall<void(Transform*, const Vector3*)> s_Call(
        "FenraEngine.Transform::INTERNAL_set_localPosition(FenraEngine.Vector3&)");
    WriteValue(s_Call, this, value);
}

Quaternion Transform::get_rotation()
{
    static InternalCall<void(Transform*, Quaternion*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_rotation(FenraEngine.Quaternion&)");
    return ReadValue(s_Call, this);
}

void Transform::set_rotation(Quaternion value)
{
    static InternalCall<void(Transform*, const Quaternion*)> s_Call(
        "FenraEngine.Transform::INTERNAL_set_rotation(FenraEngine.Quaternion&)");
    WriteValue(s_Call, this, value);
}

Quaternion Transform::get_localRotation()
{
    static InternalCall<void(Transform*, Quaternion*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_localRotation(FenraEngine.Quaternion&)");
    return ReadValue(s_Call, this);
}

void Transform::set_localRotation(Quaternion value)
{
    static InternalCall<void(Transform*, const Quaternion*)> s_Call(
        "FenraEngine.Transform::INTERNAL_set_localRotation(FenraEngine.Quaternion&)");
    WriteValue(s_Call, this, value);
}

Vector3 Transform::get_localScale()
{
    static InternalCall<void(Transform*, Vector3*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_localScale(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}

void Transform::set_localScale(Vector3 value)
{
    static InternalCall<void(Transform*, const Vector3*)> s_Call(
        "FenraEngine.Transform::INTERNAL_set_localScale(FenraEngine.Vector3&)");
    WriteValue(s_Call, this, value);
}

Vector3 Transform::get_lossyScale()
{
    static InternalCall<void(Transform*, Vector3*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_lossyScale(FenraEngine.Vector3&)");
    return ReadValue(s_Call, this);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    static InternalCall<void(Transform*, Matrix4x4*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_worldToLocalMatrix(FenraEngine.Matrix4x4&)");
    return ReadValue(s_Call, this);
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    static InternalCall<void(Transform*, Matrix4x4*)> s_Call(
        "FenraEngine.Transform::INTERNAL_get_localToWorldMatrix(FenraEngine.Matrix4x4&)");
    return ReadValue(s_Call, this);
}

// Moves and turns ----------------------------------------------------------------------

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    // Both branches write a world position, so an offset along the transform's own axes must first
    // be turned into a world direction. For a transform turned 180 degrees about y, (1, 0, 0) in
    // Self moves it by about (-1, 0, 0) in the world.
    const Vector3 position = get_position();
    if (relativeTo == Space::World)
        set_position(position + translation);
    else
        set_position(position + TransformDirection(translation));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo)
{
    const Quaternion turn = Quaternion::Euler(eulers.x, eulers.y, eulers.z);
    if (relativeTo == Space::Self)
    {
        // The turn stands on the right of the product, so it acts in the transform's own axes
        // before the existing local rotation. The order matters, as quaternion products do not
        // commute.
        set_localRotation(get_localRotation() * turn);
        return;
    }
    // The world turn expressed in the transform's own frame; each use of the rotation is read afresh.
    const Quaternion rotation = get_rotation();
    const Quaternion inverse = Quaternion::Inverse(get_rotation());
    // With equal reads of the rotation r, r * inverse(r) cancels and leaves turn * r: the world
    // turn applied after the present rotation. A change to the grouping can change the last bits
    // of the result.
    set_rotation(rotation * ((inverse * turn) * get_rotation()));
}

// Moves the transform along the circle around the point, then turns it by the same angle so that
// it keeps its side towards the point. With point (1, 0, 0), position (2, 0, 0), the y axis and
// 180 degrees, the offset (1, 0, 0) becomes about (-1, 0, 0) and the position about (0, 0, 0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle)
{
    const Vector3 position = get_position();
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    set_position(point + turn * (position - point));
    // AngleAxis above takes degrees but this call takes radians, hence the factor pi / 180: 90
    // degrees become about 1.5708.
    RotateAroundInternal(axis, angle * 0.017453292f);
}

// The axis goes by the address of the parameter copy, which lives until the call returns; the
// angle goes by value.
void Transform::RotateAroundInternal(Vector3 axis, float angleRadians)
{
    static InternalCall<void(Transform*, const Vector3*, float)> s_Call(
        "FenraEngine.Transform::INTERNAL_CALL_RotateAroundInternal(FenraEngine.Transform,FenraEngine.Vector3&,"
        "System.Single)");
    s_Call(this, &axis, angleRadians);
}

void Transform::LookAt(Transform* target, Vector3 worldUp)
{
    // The engine object's own test is needed because a destroyed target can still be a non-null
    // pointer; a plain null check would go on to read its position.
    if (Object::op_Implicit(target))
        LookAt(target->get_position(), worldUp);
}

// The other LookAt overloads end here, with a target already reduced to its position at the time
// of the call; the transform does not follow the target afterwards.
void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    static InternalCall<void(Transform*, const Vector3*, const Vector3*)> s_Call(
        "FenraEngine.Transform::INTERNAL_CALL_LookAt(FenraEngine.Transform,FenraEngine.Vector3&,FenraEngine.Vector3&)");
    s_Call(this, &worldPosition, &worldUp);
}

// Space conversions ----------------------------------------------------------------------

namespace
{
using MapVector = InternalCall<void(Transform*, const Vector3*, Vector3*)>;

// Shared body of the four conversions, which differ only in the call cell they pass. Input and
// output are separate locals, so the native side never reads a vector it is already writing.
Vector3 Map(const MapVector& call, Transform* transform, Vector3 input)
{
    Vector3 result;
    call(transform, &input, &result);
    return result;
}
}

// Translate relies on this to turn an own-axes offset into a world one.
Vector3 Transform::TransformDirection(Vector3 direction)
{
    static MapVector s_Call(
        "FenraEngine.Transform::INTERNAL_CALL_TransformDirection(FenraEngine.Transform,FenraEngine.Vector3&,"
        "FenraEngine.Vector3&)");
    return Map(s_Call, this, direction);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    static MapVector s_Call(
        "FenraEngine.Transform::INTERNAL_CALL_InverseTransformDirection(FenraEngine.Transform,FenraEngine.Vector3&,"
        "FenraEngine.Vector3&)");
    return Map(s_Call, this, direction);
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    static MapVector s_Call(
        "FenraEngine.Transform::INTERNAL_CALL_TransformPoint(FenraEngine.Transform,FenraEngine.Vector3&,"
        "FenraEngine.Vector3&)");
    return Map(s_Call, this, position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    static MapVector s_Call(
        "FenraEngine.Transform::INTERNAL_CALL_InverseTransformPoint(FenraEngine.Transform,FenraEngine.Vector3&,"
        "FenraEngine.Vector3&)");
    return Map(s_Call, this, position);
}

// The hierarchy -------------------------------------------------------------------------

Transform* Transform::get_parentInternal()
{
    static InternalCall<Transform*(Transform*)> s_Call("FenraEngine.Transform::get_parentInternal()");
    return s_Call(this);
}

void Transform::set_parentInternal(Transform* value)
{
    static InternalCall<void(Transform*, Transform*)> s_Call(
        "FenraEngine.Transform::set_parentInternal(FenraEngine.Transform)");
    s_Call(this, value);
}

void Transform::set_parent(Transform* value)
{
    // The comparison is for exactly RectTransform, so a class derived from it gets no warning. The
    // warning does not stop the change: the parent is set in either case.
    if (GetClass() == orrery::ClassOf<RectTransform>())
        Debug::LogWarning(orrery::String::New(texts::kRectTransformParentWarning), this);
    set_parentInternal(value);
}

// Goes straight to its own native call and not through set_parent, so a rect transform gets no
// warning from here.
void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    static InternalCall<void(Transform*, Transform*, int32_t)> s_Call(
        "FenraEngine.Transform::SetParent(FenraEngine.Transform,System.Boolean)");
    // Booleans cross the call as 32-bit integers, 1 or 0, and come back as a test against zero in
    // IsChildOf and get_hasChanged.
    s_Call(this, parent, worldPositionStays ? 1 : 0);
}

Transform* Transform::get_root()
{
    static InternalCall<Transform*(Transform*)> s_Call("FenraEngine.Transform::get_root()");
    return s_Call(this);
}

int32_t Transform::get_childCount()
{
    static InternalCall<int32_t(Transform*)> s_Call("FenraEngine.Transform::get_childCount()");
    return s_Call(this);
}

// The index is passed on unchecked; the range error comes from behind the call, and the
// enumerator's get_Current depends on it.
Transform* Transform::GetChild(int32_t index)
{
    static InternalCall<Transform*(Transform*, int32_t)> s_Call("FenraEngine.Transform::GetChild(System.Int32)");
    return s_Call(this, index);
}

void Transform::SetAsFirstSibling()
{
    static InternalCall<void(Transform*)> s_Call("FenraEngine.Transform::SetAsFirstSibling()");
    s_Call(this);
}

Transform* Transform::Find(orrery::String* name)
{
    static InternalCall<Transform*(Transform*, orrery::String*)> s_Call("FenraEngine.Transform::Find(System.String)");
    return s_Call(this, name);
}

bool Transform::IsChildOf(Transform* parent)
{
    static InternalCall<int32_t(Transform*, Transform*)> s_Call(
        "FenraEngine.Transform::IsChildOf(FenraEngine.Transform)");
    return s_Call(this, parent) != 0;
}

bool Transform::get_hasChanged()
{
    static InternalCall<int32_t(Transform*)> s_Call("FenraEngine.Transform::get_hasChanged()");
    return s_Call(this) != 0;
}

void Transform::set_hasChanged(bool value)
{
    static InternalCall<void(Transform*, int32_t)> s_Call("FenraEngine.Transform::set_hasChanged(System.Boolean)");
    s_Call(this, value ? 1 : 0);
}

// The child enumerator ---------------------------------------------------------------------

orrery::IEnumerator* Transform::GetEnumerator()
{
    // Construct must run before the enumerator is handed out: it stores the transform and sets the
    // index to -1, so that the first MoveNext lands on child 0.
    auto* enumerator = orrery::New<Enumerator>();
    enumerator->Construct(this);
    // Interface types are tags over the implementing object.
    return orrery::ReferenceAs<orrery::IEnumerator>(enumerator);
}

orrery::Object* Transform::Enumerator::get_Current()
{
    // Before the first MoveNext the index is -1, and after the last it is at least the child
    // count, so both cases end in GetChild's range error.
    return orrery::NullCheck(outer)->GetChild(currentIndex);
}

bool Transform::Enumerator::MoveNext()
{
    // The count is read anew at each step, so children added or removed during a loop change where
    // it ends. With two children the index goes 0, 1, 2 and the results are true, true, false. The
    // index advances even on false, so only Reset makes the enumerator usable again.
    const int32_t count = orrery::NullCheck(outer)->get_childCount();
    return ++currentIndex < count;
}
}
