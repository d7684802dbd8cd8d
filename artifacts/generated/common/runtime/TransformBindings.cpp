// Internal calls of FenraEngine.Transform and FenraEngine.RectTransform.
// Value types pass by pointer: Vector3, Quaternion, Matrix4x4, Vector2, Rect.

#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"
#include "artifacts/generated/common/runtime/LookRotation.h"

namespace
{
// Exposes the native transform hierarchy and RectTransform layout values to managed code. Each
// call resolves self to its native object, then copies a value through a pointer, or forwards an
// operation. Pose calls read or change a single transform, in world space or relative to its
// parent; tree calls change parents and sibling order or look up relatives, which are returned as
// managed objects. The transform itself holds all state, so a call sees the effects of the calls
// before it.
Transform& TransformSelf(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<Transform>(self);
}

// The same resolution for layout calls, typed as RectTransform because the anchors, pivot and size
// do not exist on a plain Transform.
UI::RectTransform& SelfRect(ScriptingObjectPtr self)
{
    return *ScriptingGetSelf<UI::RectTransform>(self);
}

// The pose ---------------------------------------------------------------------------

void Transform_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value) { *value = TransformSelf(self).GetPosition(); }
// Sets the world position, while localPosition below is relative to the parent. For a transform
// without a parent the two are the same.
void Transform_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value) { TransformSelf(self).SetPosition(*value); }
void Transform_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value) { *value = TransformSelf(self).GetLocalPosition(); }
void Transform_INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value) { TransformSelf(self).SetLocalPosition(*value); }
// The rotation pair works in world space and the localRotation pair relative to the parent. Both
// copy whole quaternions, so scripts never change a single component in place.
void Transform_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value) { *value = TransformSelf(self).GetRotation(); }
void Transform_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value) { TransformSelf(self).SetRotation(*value); }
void Transform_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value) { *value = TransformSelf(self).GetLocalRotation(); }
void Transform_INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value) { TransformSelf(self).SetLocalRotation(*value); }
// Scale can be set only relative to the parent; the world scale below has a getter and no setter.
void Transform_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value) { *value = TransformSelf(self).GetLocalScale(); }
void Transform_INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value) { TransformSelf(self).SetLocalScale(*value); }
// A world scale as three numbers is an approximation: a rotated child under an unevenly scaled
// parent can be skewed, which a Vector3 cannot express.
void Transform_INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f* value) { *value = TransformSelf(self).GetWorldScaleLossy(); }
// Maps world space into the transform's own space, the opposite direction to the matrix below.
void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value) { *value = TransformSelf(self).GetWorldToLocalMatrix(); }
// The managed name says localToWorld and the native one ObjectToWorld; both mean the same
// direction.
void Transform_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value) { *value = TransformSelf(self).GetObjectToWorldMatrix(); }

// Takes a point from the transform's space to world space. With a position of (2, 0, 0) and no
// rotation, scale or parent, (1, 0, 0) becomes (3, 0, 0).
void Transform_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    *result = TransformSelf(self).TransformPoint(*point);
}

// The way back: under the same transform (3, 0, 0) becomes (1, 0, 0).
void Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    *result = TransformSelf(self).InverseTransformPoint(*point);
}

// Directions have their own call because a transform's position must not shift them as it shifts
// points.
void Transform_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result)
{
    *result = TransformSelf(self).TransformDirection(*direction);
}

// Turns a world direction into the transform's own space, the counterpart of TransformDirection.
void Transform_INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3f* direction,
                                                       Vector3f* result)
{
    *result = TransformSelf(self).InverseTransformDirection(*direction);
}

void Transform_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f* axis, float radians)
{
    // The angle is passed on in radians, so a quarter turn is about 1.5708, not 90.
    TransformSelf(self).RotateAroundInternal(*axis, radians);
}

// Turns the forward axis towards the world target; nothing when the target is the transform's own position.
void Transform_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, const Vector3f* target, const Vector3f* up)
{
    Transform& transform = TransformSelf(self);
    // Holds no usable value until the helper returns true, so it is read only inside the branch.
    Quaternionf rotation;
    // The direction is target minus position: from (1, 0, 0) to a target of (1, 0, 5) it is (0, 0,
    // 5). Its length is the distance and is not normalized here. The result is set as a world
    // rotation, matching the world-space target.
    if (LookRotationOrShortestTurn(*target - transform.GetPosition(), *up, rotation))
        transform.SetRotation(rotation);
}

// The tree -----------------------------------------------------------------------------

ScriptingObjectPtr Transform_get_parentInternal(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(TransformSelf(self).GetParent());
}

void Transform_set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = TransformSelf(self);
    // Assigning the parent property always keeps the world pose; scripts that want the local pose
    // kept have to use SetParent.
    transform.SetParent(ScriptingObjectArgument<Transform>(parent), Transform::kKeepWorldPose);
}

void Transform_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, ScriptingBool worldPositionStays)
{
    Transform& transform = TransformSelf(self);
    // Take a child at (5, 0, 0) without a parent, moved under a parent at (2, 0, 0) that has no
    // rotation or scale. Keeping the world pose leaves it in place with a local position of (3, 0,
    // 0). Keeping the local pose leaves the local position at (5, 0, 0) and moves it to (7, 0, 0)
    // in the world.
    transform.SetParent(ScriptingObjectArgument<Transform>(parent),
                        worldPositionStays != 0 ? Transform::kKeepWorldPose : Transform::kKeepLocalPose);
}

ScriptingObjectPtr Transform_get_root(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingObject(TransformSelf(self).GetRoot());
}

int32_t Transform_get_childCount(ScriptingObjectPtr self)
{
    // Narrowed from size_t to the int32 that managed code expects.
    return static_cast<int32_t>(TransformSelf(self).GetChildCount());
}

ScriptingObjectPtr Transform_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = TransformSelf(self);
    // Valid indices run from 0 to the child count minus 1: with 3 children, 2 is the last and 3
    // raises. The negative test comes first, so the cast to size_t sees only values it can
    // represent.
    if (index < 0 || static_cast<size_t>(index) >= transform.GetChildCount())
        RaiseEngineException("Transform child out of bounds");
    return GetOrCreateScriptingObject(transform.GetChild(static_cast<size_t>(index)));
}

void Transform_SetAsFirstSibling(ScriptingObjectPtr self)
{
    // Index 0 is the front of the parent's child list.
    TransformSelf(self).SetSiblingIndex(0, true);
}

ScriptingObjectPtr Transform_Find(ScriptingObjectPtr self, ScriptingStringPtr path)
{
    Transform& transform = TransformSelf(self);
    // The converted path is a temporary that lasts until the end of this statement, so its
    // characters stay valid for the whole search. Storing the c_str pointer in a variable first
    // would leave it dangling.
    return GetOrCreateScriptingObject(FindTransformByPath(transform, ScriptingStringToCoreString(path).c_str(), false));
}

ScriptingBool Transform_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    Transform& transform = TransformSelf(self);
    // The native call takes a reference, so other is resolved to its native transform in the same
    // way as self.
    return transform.IsChildOf(*ScriptingGetSelf<Transform>(other));
}

ScriptingBool Transform_get_hasChanged(ScriptingObjectPtr self)
{
    // Reading leaves the flag as it is; a script that polls for changes has to reset it through
    // the setter.
    return TransformSelf(self).GetHasChanged();
}

void Transform_set_hasChanged(ScriptingObjectPtr self, ScriptingBool value)
{
    // Any nonzero value counts as true, so the native side gets a proper bool.
    TransformSelf(self).SetHasChanged(value != 0);
}

// RectTransform --------------------------------------------------------------------------

void RectTransform_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value) { *value = SelfRect(self).GetRect(); }
// The anchors are fractions of the parent's rectangle: (0, 0) is its lower left corner and (1, 1)
// its upper right.
void RectTransform_INTERNAL_get_anchorMin(ScriptingObjectPtr self, Vector2f* value) { *value = SelfRect(self).GetAnchorMin(); }
void RectTransform_INTERNAL_set_anchorMin(ScriptingObjectPtr self, const Vector2f* value) { SelfRect(self).SetAnchorMin(*value); }
void RectTransform_INTERNAL_get_anchorMax(ScriptingObjectPtr self, Vector2f* value) { *value = SelfRect(self).GetAnchorMax(); }
// Minimum and maximum are set by separate calls, so a script that changes both passes through a
// state where only one has moved.
void RectTransform_INTERNAL_set_anchorMax(ScriptingObjectPtr self, const Vector2f* value) { SelfRect(self).SetAnchorMax(*value); }
// The pivot's position relative to the anchors, not a position in the world or in the parent.
void RectTransform_INTERNAL_get_anchoredPosition(ScriptingObjectPtr self, Vector2f* value) { *value = SelfRect(self).GetAnchoredPosition(); }
void RectTransform_INTERNAL_set_anchoredPosition(ScriptingObjectPtr self, const Vector2f* value) { SelfRect(self).SetAnchoredPosition(*value); }
// The size relative to the distance between the anchors. With both anchors at the same point it is
// the size itself; with anchors 100 apart, a delta of -20 gives a width of 80.
void RectTransform_INTERNAL_get_sizeDelta(ScriptingObjectPtr self, Vector2f* value) { *value = SelfRect(self).GetSizeDelta(); }
void RectTransform_INTERNAL_set_sizeDelta(ScriptingObjectPtr self, const Vector2f* value) { SelfRect(self).SetSizeDelta(*value); }
void RectTransform_INTERNAL_get_pivot(ScriptingObjectPtr self, Vector2f* value) { *value = SelfRect(self).GetPivot(); }
// A fraction of the rectangle's own size, so (0.5, 0.5) is its center.
void RectTransform_INTERNAL_set_pivot(ScriptingObjectPtr self, const Vector2f* value) { SelfRect(self).SetPivot(*value); }
}

// Properties of value types are registered under INTERNAL_get and INTERNAL_set names, matching the
// functions above that pass them by pointer. The rectangle, the lossy scale and the two matrices
// have only a get entry.
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_position)
FENRA_INTERNAL_CALL(Transform, INTERNAL_set_position)
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_localPosition)
FENRA_INTERNAL_CALL(Transform, INTERNAL_set_localPosition)
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_rotation)
FENRA_INTERNAL_CALL(Transform, INTERNAL_set_rotation)
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_localRotation)
FENRA_INTERNAL_CALL(Transform, INTERNAL_set_localRotation)
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_localScale)
FENRA_INTERNAL_CALL(Transform, INTERNAL_set_localScale)
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_lossyScale)
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_worldToLocalMatrix)
FENRA_INTERNAL_CALL(Transform, INTERNAL_get_localToWorldMatrix)
FENRA_INTERNAL_CALL(Transform, INTERNAL_CALL_TransformPoint)
FENRA_INTERNAL_CALL(Transform, INTERNAL_CALL_InverseTransformPoint)
FENRA_INTERNAL_CALL(Transform, INTERNAL_CALL_TransformDirection)
FENRA_INTERNAL_CALL(Transform, INTERNAL_CALL_InverseTransformDirection)
FENRA_INTERNAL_CALL(Transform, INTERNAL_CALL_RotateAroundInternal)
FENRA_INTERNAL_CALL(Transform, INTERNAL_CALL_LookAt)
FENRA_INTERNAL_CALL(Transform, get_parentInternal)
FENRA_INTERNAL_CALL(Transform, set_parentInternal)
FENRA_INTERNAL_CALL(Transform, SetParent)
FENRA_INTERNAL_CALL(Transform, get_root)
FENRA_INTERNAL_CALL(Transform, get_childCount)
FENRA_INTERNAL_CALL(Transform, GetChild)
FENRA_INTERNAL_CALL(Transform, SetAsFirstSibling)
FENRA_INTERNAL_CALL(Transform, Find)
FENRA_INTERNAL_CALL(Transform, IsChildOf)
FENRA_INTERNAL_CALL(Transform, get_hasChanged)
FENRA_INTERNAL_CALL(Transform, set_hasChanged)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_get_rect)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_get_anchorMin)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_set_anchorMin)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_get_anchorMax)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_set_anchorMax)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_get_anchoredPosition)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_set_anchoredPosition)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_get_sizeDelta)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_set_sizeDelta)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_get_pivot)
FENRA_INTERNAL_CALL(RectTransform, INTERNAL_set_pivot)
