#pragma once

// FenraEngine.Transform: the managed face of a game object's place in its
// hierarchy. Every value lives in the native transform; the class has no
// fields. Directions, Euler angles, Translate, Rotate, the move of
// RotateAround, the LookAt defaults, the rect-transform warning of the parent
// setter and the child enumerator are computed here; the rest forwards to one
// internal call each.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Runtime/Export/Core/Component.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/ValueByAddress.h"

namespace FenraEngine
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

class Transform : public Component
{
public:
    // Inline, so that the most used member costs scripts one call more than the native one.
    Vector3 get_position()
    {
        static orrery::InternalCall<void(Transform*, Vector3*)> s_Call(
            "FenraEngine.Transform::INTERNAL_get_position(FenraEngine.Vector3&)");
        return ReadValue(s_Call, this);
    }
    void set_position(Vector3 value)
    {
        static orrery::InternalCall<void(Transform*, const Vector3*)> s_Call(
            "FenraEngine.Transform::INTERNAL_set_position(FenraEngine.Vector3&)");
        WriteValue(s_Call, this, value);
    }
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    // The world rotation applied to the x, y and z axes.
    Vector3 get_right() { return get_rotation() * Vector3::get_right(); }
    Vector3 get_up() { return get_rotation() * Vector3::get_up(); }
    Vector3 get_forward() { return get_rotation() * Vector3::get_forward(); }

    // Degrees, each made non-negative.
    Vector3 get_eulerAngles() { return get_rotation().get_eulerAngles(); }
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
    Vector3 get_localEulerAngles() { return get_localRotation().get_eulerAngles(); }
    void set_localEulerAngles(Vector3 value) { set_localRotation(Quaternion::Euler(value)); }

    Transform* get_parent() { return get_parentInternal(); }
    // Keeps the world pose; warns first on a rect transform (SetParent is its way).
    void set_parent(Transform* value);
    void SetParent(Transform* parent) { SetParent(parent, true); }
    // false keeps the local position, rotation and scale instead of the world pose.
    void SetParent(Transform* parent, bool worldPositionStays);

    void Translate(Vector3 translation) { Translate(translation, Space::Self); }
    // Any space but World moves along the transform's own axes.
    void Translate(Vector3 translation, Space relativeTo);
    // Any space but Self turns about the world axes.
    void Rotate(Vector3 eulers, Space relativeTo);
    // Angle in degrees about the world axis through the point.
    void RotateAround(Vector3 point, Vector3 axis, float angle);

    void LookAt(Transform* target) { LookAt(target, Vector3::get_up()); }
    // Nothing when the target is null or destroyed.
    void LookAt(Transform* target, Vector3 worldUp);
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3::get_up()); }
    void LookAt(Vector3 worldPosition, Vector3 worldUp);

    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(Vector3(x, y, z)); }
    Vector3 InverseTransformPoint(Vector3 position);

    Transform* get_root();
    int32_t get_childCount();
    // FenraException "Transform child out of bounds" outside 0 to childCount - 1.
    Transform* GetChild(int32_t index);
    void SetAsFirstSibling();
    // A descendant by '/'-separated path, or null.
    Transform* Find(orrery::String* name);
    // Equal to or below parent.
    bool IsChildOf(Transform* parent);
    bool get_hasChanged();
    void set_hasChanged(bool value);

    // The children by index, without a snapshot.
    orrery::IEnumerator* GetEnumerator();

    class Enumerator : public orrery::Object
    {
    public:
        // The constructor: before the first child.
        void Construct(Transform* outer_)
        {
            outer = outer_;
            currentIndex = -1;
        }
        // The child at the current index, raising as GetChild does out of range.
        orrery::Object* get_Current();
        bool MoveNext();
        void Reset() { currentIndex = -1; }

        Transform* outer;
        int32_t currentIndex;
    };

private:
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void RotateAroundInternal(Vector3 axis, float angleRadians);
};
}
