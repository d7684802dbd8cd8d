/*
 * Derives an element's rectangle and local position from its parent's rectangle and its own
 * anchors, pivot, size and anchored position, and carries changes both ways between that layout
 * and the transform pose. Setters first absorb pending transform moves, then store the value and
 * recompute, descending to children while rectangles change. Moves made on the transform itself
 * set a change-system bit, which is later cleared as the local position is turned back into an
 * anchored one. Position writes made by the layout leave that bit out, so the two directions do
 * not feed each other.
 */
#include "Runtime/Objects/Transform/RectTransform.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/EngineMessageHandler.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/Modules/AnimationBinding.h"
#include "Runtime/Objects/PlainTypes.h"
#include "Runtime/Objects/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Objects/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Serialization/MathTransfers.h"
#include "Runtime/Serialization/ObjectTransfers.h"

using UI::RectTransform;

constinit ClassTypeRecord RectTransform::s_ClassTypeRecord{.base = &Transform::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<RectTransform>,
                                                           .className = "RectTransform",
                                                           .persistentTypeID = 224,
                                                           .size = sizeof(RectTransform)};

RegisteredEngineMessage kRectTransformDimensionsChangeMessage("OnRectTransformDimensionsChange", kMessageForScripts, nullptr);
RegisteredEngineMessage kRectTransformRemovedMessage("OnRectTransformRemoved", kMessageForScripts, nullptr);

namespace
{
constexpr int kRectTransformBindingType = 28;
constexpr uint32_t kAwakeModeAnimation = 16;

// Nested calls from messages sent during an update skip synchronisation.
int s_Reentrancy = 0;
// -1 means not registered. Code that builds a mask from this index checks for it first, since
// shifting by a negative count is undefined.
int s_GlobalChangeSystem = -1;
int s_ParentHierarchySystem = -1;
RectTransformPropertyBinding* s_PropertyBinding = nullptr;
SpriteRendererSizeQuery s_SpriteRendererSizeQuery = nullptr;

// The outermost scope brings the count to 1, at which SyncWithTransformChanges still runs; at 2 or
// more it returns at once. The counter is a plain int, so scopes must not be opened on several
// threads at a time.
struct ReentrancyScope
{
    ReentrancyScope() { ++s_Reentrancy; }
    ~ReentrancyScope() { --s_Reentrancy; }
};

RectTransform* AsRectTransform(Transform* transform)
{
    if (transform == nullptr || !transform->IsDerivedFrom(RectTransform::s_ClassTypeRecord))
        return nullptr;
    return static_cast<RectTransform*>(transform);
}

// Unlike AsRectTransform, this compares the type record itself and so rejects derived classes.
bool IsExactlyRectTransform(const Transform* transform)
{
    return transform != nullptr && transform->GetClassTypeRecord() == &RectTransform::s_ClassTypeRecord;
}

// Compares by distance in representable values: for floats of one sign, neighbours differ by 1
// when their bits are read as integers. Up to 10 steps count as equal, so 1.0f matches values up
// to about 1.0000012f. With different signs only +0 and -0 are equal, which the plain comparison
// handles.
bool ApproximatelyEqualFloats(float a, float b)
{
    int32_t ia, ib;
    memcpy(&ia, &a, sizeof(ia));
    memcpy(&ib, &b, sizeof(ib));
    if ((ia < 0) != (ib < 0))
        return a == b;
    const int64_t difference = static_cast<int64_t>(ia) - static_cast<int64_t>(ib);
    return difference >= -10 && difference <= 10;
}

// Runs after elements got a new parent: their anchors now refer to another rectangle, so rectangle
// and position are recomputed and dimension messages are sent.
void UpdateFromParentChange(const TransformAccess* accesses, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (RectTransform* rt = AsRectTransform(accesses[i].hierarchy->transforms[accesses[i].index]))
        {
            ReentrancyScope scope;
            RectTransform::UpdateRectTransform(*rt, true, nullptr);
        }
    }
}

// An anchored position is measured from the parent's anchor points, so pending moves have to be
// converted while the old parent is still in place.
void OnBeforeTransformParentChanged(Object*, int, MessageData&)
{
    UpdateAllRectTransformsFromTransformChanges();
}

// The animated properties ------------------------------------------------------

RectTransform& Element(Object& target)
{
    // The cast is unchecked; the accessors rely on being registered for this class alone.
    return static_cast<RectTransform&>(target);
}

float GetLocalPositionZ(Object& target, const BoundCurve&)
{
    return Element(target).GetLocalPosition().z;
}

void SetLocalPositionZ(Object& target, const BoundCurve&, float value)
{
    RectTransform& rt = Element(target);
    Vector3f position = rt.GetLocalPosition();
    if (position.z == value)
        return;
    position.z = value;
    rt.SetLocalPosition(position);
    // This mode has none of the bits AwakeAfterLoad tests to hold back messages, so the layout is
    // refreshed with messages and driven properties are reapplied.
    rt.AwakeAfterLoad(static_cast<AwakeFromLoadMode>(kAwakeModeAnimation));
}

// Each instantiation yields its own pair of plain functions for one component. A write reads the
// whole vector, replaces that component and calls the ordinary setter, so animating x keeps the
// current y and gets the same synchronisation and update as a script call.
template<Vector2f (*Get)(RectTransform&), void (RectTransform::*Set)(const Vector2f&), int kComponent>
void RegisterVectorProperty(GenericPropertyBinding& binding, const char* name)
{
    struct Accessors
    {
        static float GetValue(Object& target, const BoundCurve&)
        {
            const Vector2f value = Get(Element(target));
            return kComponent == 0 ? value.x : value.y;
        }
        static void SetValue(Object& target, const BoundCurve&, float component)
        {
            Vector2f value = Get(Element(target));
            (kComponent == 0 ? value.x : value.y) = component;
            (Element(target).*Set)(value);
        }
    };
    binding.Register(name, PlainType::Float, &Accessors::GetValue, &Accessors::SetValue);
}

// The 2-vector values by a function the property table can name.
Vector2f AnchoredPositionOf(RectTransform& rt) { return rt.GetAnchoredPosition(); }
Vector2f AnchorMinOf(RectTransform& rt) { return rt.GetAnchorMin(); }
Vector2f AnchorMaxOf(RectTransform& rt) { return rt.GetAnchorMax(); }
Vector2f SizeDeltaOf(RectTransform& rt) { return rt.GetSizeDelta(); }
Vector2f PivotOf(RectTransform& rt) { return rt.GetPivot(); }

// Does nothing without an animation module or when the binding already exists; a non-null
// s_PropertyBinding marks it as registered.
void CreatePropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_PropertyBinding != nullptr)
        return;
    s_PropertyBinding = FENRA_NEW(RectTransformPropertyBinding, kMemAnimation)();
    animation->RegisterAnimationBinding(RectTransform::s_ClassTypeRecord, kRectTransformBindingType, s_PropertyBinding);
}

}

RectTransformPropertyBinding::RectTransformPropertyBinding()
{
    GenericPropertyBinding& binding = m_Properties;
    binding.Register("m_LocalPosition.z", PlainType::Float, &GetLocalPositionZ, &SetLocalPositionZ);
    RegisterVectorProperty<&AnchoredPositionOf, &RectTransform::SetAnchoredPosition, 0>(binding, "m_AnchoredPosition.x");
    RegisterVectorProperty<&AnchoredPositionOf, &RectTransform::SetAnchoredPosition, 1>(binding, "m_AnchoredPosition.y");
    RegisterVectorProperty<&AnchorMinOf, &RectTransform::SetAnchorMin, 0>(binding, "m_AnchorMin.x");
    RegisterVectorProperty<&AnchorMinOf, &RectTransform::SetAnchorMin, 1>(binding, "m_AnchorMin.y");
    RegisterVectorProperty<&AnchorMaxOf, &RectTransform::SetAnchorMax, 0>(binding, "m_AnchorMax.x");
    RegisterVectorProperty<&AnchorMaxOf, &RectTransform::SetAnchorMax, 1>(binding, "m_AnchorMax.y");
    RegisterVectorProperty<&SizeDeltaOf, &RectTransform::SetSizeDelta, 0>(binding, "m_SizeDelta.x");
    RegisterVectorProperty<&SizeDeltaOf, &RectTransform::SetSizeDelta, 1>(binding, "m_SizeDelta.y");
    RegisterVectorProperty<&PivotOf, &RectTransform::SetPivot, 0>(binding, "m_Pivot.x");
    RegisterVectorProperty<&PivotOf, &RectTransform::SetPivot, 1>(binding, "m_Pivot.y");
}

void InitializeRectTransformClass()
{
    // TransferFields knows this field only as m_AnchoredPosition; the rename ties the name
    // m_Position to it.
    RegisterFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    if (s_GlobalChangeSystem == -1)
        s_GlobalChangeSystem = GetTransformChangeDispatch().RegisterSystemForClass(
            "gRectTransformGlobalTChangeSystem", RectTransform::s_ClassTypeRecord, kTransformInterestPosition);
    if (s_ParentHierarchySystem == -1)
        s_ParentHierarchySystem = GetTransformHierarchyChangeDispatch().RegisterSystemForClass(
            "gRectTransformParentHierarchyChangeSystem", kHierarchyEventParentChanged, &UpdateFromParentChange,
            RectTransform::s_ClassTypeRecord);
    GetEngineMessageHandler().SetMessageHandler(RectTransform::s_ClassTypeRecord, kBeforeTransformParentChangedMessage,
                                                &OnBeforeTransformParentChanged, nullptr);
    CreatePropertyBinding();
}

void CleanupRectTransformClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_GlobalChangeSystem);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_ParentHierarchySystem);
    if (s_PropertyBinding != nullptr)
    {
        // The animation module is told to drop the binding before it is freed, so it is not left
        // holding a dangling pointer. If the module is already gone, only the memory is released.
        if (IAnimation* animation = GetIAnimation())
            animation->RegisterAnimationBinding(RectTransform::s_ClassTypeRecord, kRectTransformBindingType, nullptr);
        FENRA_DELETE(s_PropertyBinding, kMemAnimation);
        s_PropertyBinding = nullptr;
    }
}

bool ApproximatelyEqualVectors(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqualFloats(a.x, b.x) && ApproximatelyEqualFloats(a.y, b.y);
}

void SetSpriteRendererSizeQuery(SpriteRendererSizeQuery query)
{
    s_SpriteRendererSizeQuery = query;
}

void RegisterClass_RectTransform(ClassTypeRegistry& registry)
{
    registry.RegisterClass(ClassRegistration{&RectTransform::s_ClassTypeRecord, &InitializeRectTransformClass, nullptr,
                                             &CleanupRectTransformClass});
}

void UpdateAllRectTransformsFromTransformChanges()
{
    // Before class initialisation there is no system to gather for.
    if (s_GlobalChangeSystem == -1)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.GetAndClearChangedTransforms(s_GlobalChangeSystem, changed);
    for (const TransformAccess& access : changed)
    {
        if (RectTransform* rt = AsRectTransform(access.hierarchy->transforms[access.index]))
        {
            // Goes through the setter, so a moved element updates its layout just as if its
            // anchored position had been set.
            RectTransform::UpdateAnchoredPositionFromLocalPosition(*rt, true);
            dispatch.QueueTransformHierarchy(*rt);
        }
    }
}

// The rectangle starts empty but dirty, so it is computed on first use. With these defaults and no
// parent rectangle that gives x and y of -50 and a width and height of 100.
RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode)
    : Transform(label, mode),
      m_Rect(0.0f, 0.0f, 0.0f, 0.0f),
      m_AnchorMin(0.5f, 0.5f),
      m_AnchorMax(0.5f, 0.5f),
      m_AnchoredPosition(0.0f, 0.0f),
      m_SizeDelta(100.0f, 100.0f),
      m_Pivot(0.5f, 0.5f),
      m_PositionFromAnchorsPending(false),
      m_RectDirty(true)
{
}

void RectTransform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Transform::AwakeAfterLoad(mode);
    ReentrancyScope scope;
    const uint32_t bits = static_cast<uint32_t>(mode);
    // Moves made on the transform are absorbed before the update below. Otherwise UpdateRect would
    // overwrite the moved local position with one computed from the old anchored position.
    if (bits & kAwakeOnActivation)
        SyncWithTransformChanges(*this, true);
    // Messages are held back if bit 0, 2 or 3 is set: a mode of 16 or 2 sends them, a mode of 1 or
    // 4 does not.
    const bool send = (bits & 0xD) == 0;
    // While the flag is up, the anchors win: should a conversion from the local position run
    // during the update, it first writes the position the anchors call for and so cannot replace
    // the loaded anchored position with one from a stale pose.
    m_PositionFromAnchorsPending = true;
    UpdateRectTransform(*this, send, nullptr);
    m_PositionFromAnchorsPending = false;
    if (bits == kAwakeOnActivation || send)
        SendReapplyDrivenProperties(*this);
}

void RectTransform::ResetToDefaults()
{
    Transform::ResetToDefaults();
    m_AnchorMin = m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
    // The fields are written directly, so nothing is recomputed or sent here; the dirty flag
    // leaves that to the next reader of the rectangle.
    m_RectDirty = true;
}

// Unlike ResetToDefaults this keeps the anchored position. A sprite on the same game object may
// then replace the default size and pivot.
void RectTransform::ResetRectDefaults()
{
    m_AnchorMin = m_AnchorMax = m_Pivot = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_RectDirty = true;
    ResetWithContext();
}

void RectTransform::ResetWithContext()
{
    GameObject* gameObject = GetGameObjectPtr();
    SpriteRendererSize sprite;
    if (gameObject == nullptr || s_SpriteRendererSizeQuery == nullptr || !s_SpriteRendererSizeQuery(*gameObject, sprite))
        return;
    if (!sprite.hasSprite)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    SetSizeDelta(sprite.size);
    // The pivot is the place of the sprite's origin as a fraction of its size: with boundsMin (-1,
    // -0.5) and size (4, 2) it becomes (0.25, 0.25). A zero width or height would divide by zero,
    // so the pivot is then left as it is.
    if (sprite.size.x != 0.0f && sprite.size.y != 0.0f)
        SetPivot(Vector2f(-sprite.boundsMin.x / sprite.size.x, -sprite.boundsMin.y / sprite.size.y));
}

template<typename TransferFunction>
void RectTransform::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_AnchorMin, "m_AnchorMin");
    transfer.Transfer(m_AnchorMax, "m_AnchorMax");
    transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
    transfer.Transfer(m_SizeDelta, "m_SizeDelta");
    transfer.Transfer(m_Pivot, "m_Pivot");
    // The rectangle is not serialized, so after a read the cached one no longer matches the
    // fields.
    if constexpr (TransferFunction::IsReading())
        m_RectDirty = true;
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(RectTransform, Transform)

void RectTransform::Deactivate(int mode)
{
    // 1: the component alone is destroyed at once while its game object is active.
    if (mode == 1)
    {
        MessageData data;
        SendEngineMessageToHierarchy(kRectTransformRemovedMessage, data);
    }
    SendReapplyDrivenProperties(*this);
}

void RectTransform::SendReapplyDrivenProperties(RectTransform& rt)
{
    // Without the script domain manager there is no managed side to call.
    if (!HasGameManagerAt(kScriptDomainManagerSlot))
        return;
    ScriptingMethodPtr method = FindScriptingMethod("FenraEngine.CoreModule.dll", "FenraEngine", "RectTransform",
                                                    "SendReapplyDrivenProperties");
    ScriptingInvocation invocation(method);
    invocation.AddObject(rt.GetScriptingHandle().GetTarget());
    invocation.logContextInstanceID = rt.GetInstanceID();
    invocation.Invoke();
}

// Geometry --------------------------------------------------------------------------

void RectTransform::GetParentAnchorPoints(Vector2f& minPoint, Vector2f& maxPoint)
{
    // Without a RectTransform parent the rectangle stays zero, so both anchor points are the
    // parent's origin and the size is the size delta alone.
    Rectf parent(0.0f, 0.0f, 0.0f, 0.0f);
    if (RectTransform* father = AsRectTransform(GetParent()))
    {
        // UpdateRect calls this method on the father in turn, so a run of dirty ancestors is
        // refreshed from the top down before its rectangle is used.
        if (father->m_RectDirty)
            father->UpdateRect();
        parent = father->m_Rect;
    }
    // With a parent rectangle at (-200, -100) of 400 by 200, an anchor of (0, 0.5) gives the point
    // (-200, 0).
    minPoint = Vector2f(parent.x + parent.width * m_AnchorMin.x, parent.y + parent.height * m_AnchorMin.y);
    maxPoint = Vector2f(parent.x + parent.width * m_AnchorMax.x, parent.y + parent.height * m_AnchorMax.y);
}

// The pivot picks a point between the two anchor points and the anchored position is added to it:
// with x from -50 to 50, a pivot of 0.5 and an anchored x of 10, the result is 10. Depth is not
// laid out, so z is kept.
Vector3f RectTransform::LocalPositionFromAnchors(const Vector2f& minPoint, const Vector2f& maxPoint)
{
    return Vector3f(minPoint.x + m_AnchoredPosition.x + (maxPoint.x - minPoint.x) * m_Pivot.x,
                    minPoint.y + m_AnchoredPosition.y + (maxPoint.y - minPoint.y) * m_Pivot.y, GetLocalPosition().z);
}

bool RectTransform::StoreLocalPositionFromAnchors(const Vector2f& minPoint, const Vector2f& maxPoint)
{
    const Vector3f position = LocalPositionFromAnchors(minPoint, maxPoint);
    const Vector3f current = GetLocalPosition();
    // An unchanged position returns early, so no system is marked for a move that did not happen.
    if (position.x == current.x && position.y == current.y)
        return false;
    const TransformAccess access = GetTransformAccess();
    // The pose is written directly instead of through SetLocalPosition so that this method can
    // choose which systems are marked.
    TransformPose& pose = access.hierarchy->poses[access.index];
    pose.localPosition.x = position.x;
    pose.localPosition.y = position.y;
    // The element's own system is not told of what it did itself.
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    uint64_t mask = dispatch.CombineInterestMasks(kTransformInterestPosition);
    if (s_GlobalChangeSystem >= 0)
        mask &= ~(uint64_t(1) << s_GlobalChangeSystem);
    dispatch.MarkSubtree(*access.hierarchy, access.index, mask);
    return true;
}

// Position and size are reported by separate flags, since a pure move does not affect the
// children's layout. The size delta is added to the span between the anchor points: with a span of
// 400 and a delta of -20 the width is 380. The rectangle is relative to the pivot, so a pivot of
// 0.5 puts its x at -190.
uint32_t RectTransform::UpdateRect()
{
    Vector2f minPoint, maxPoint;
    GetParentAnchorPoints(minPoint, maxPoint);
    uint32_t flags = 0;
    if (StoreLocalPositionFromAnchors(minPoint, maxPoint))
        flags |= kLocalPositionChanged;
    const float width = m_SizeDelta.x + (maxPoint.x - minPoint.x);
    const float height = m_SizeDelta.y + (maxPoint.y - minPoint.y);
    const Rectf rect(-width * m_Pivot.x, -height * m_Pivot.y, width, height);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        flags |= kRectChanged;
    }
    m_RectDirty = false;
    return flags;
}

// Children depend only on their parent's rectangle, so the descent stops where it has not changed,
// and also at a child that is no RectTransform. An override replaces the rectangle alone and
// leaves position and size delta untouched.
void RectTransform::UpdateRectTransform(RectTransform& rt, bool sendMessages, const Rectf* rectOverride)
{
    if (rectOverride != nullptr)
    {
        if (*rectOverride == rt.m_Rect)
            return;
        rt.m_Rect = *rectOverride;
    }
    else if ((rt.UpdateRect() & kRectChanged) == 0)
    {
        return;
    }
    for (size_t i = 0; i < rt.GetChildCount(); ++i)
    {
        if (RectTransform* child = AsRectTransform(rt.GetChild(i)))
            UpdateRectTransform(*child, sendMessages, nullptr);
    }
    // Sent after the children are done, so a handler finds the rectangles below already updated.
    if (sendMessages)
    {
        if (GameObject* gameObject = rt.GetGameObjectPtr())
            gameObject->SendEngineMessage(kRectTransformDimensionsChangeMessage);
    }
}

void RectTransform::UpdateAnchoredPositionFromLocalPosition(RectTransform& rt, bool viaSetter)
{
    Vector2f minPoint, maxPoint;
    rt.GetParentAnchorPoints(minPoint, maxPoint);
    if (rt.m_PositionFromAnchorsPending)
    {
        rt.StoreLocalPositionFromAnchors(minPoint, maxPoint);
        rt.m_PositionFromAnchorsPending = false;
    }
    const Vector3f local = rt.GetLocalPosition();
    // The inverse of LocalPositionFromAnchors: a local x of 10 between anchor points -50 and 50
    // with a pivot of 0.5 gives 10 - (-50 + 50) = 10.
    const Vector2f anchored(local.x - (minPoint.x + (maxPoint.x - minPoint.x) * rt.m_Pivot.x),
                            local.y - (minPoint.y + (maxPoint.y - minPoint.y) * rt.m_Pivot.y));
    // The setter updates the layout and may send messages. Under SyncWithTransformChanges, whose
    // callers all hold a scope, it runs at depth two or more and so does not synchronise again.
    if (viaSetter)
        rt.SetAnchoredPosition(anchored);
    else
        rt.m_AnchoredPosition = anchored;
}

void RectTransform::SyncWithTransformChanges(RectTransform& rt, bool sendMessages)
{
    if (s_Reentrancy > 1 || s_GlobalChangeSystem < 0)
        return;
    const TransformAccess access = rt.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    TransformHierarchy& hierarchy = *access.hierarchy;
    const uint64_t mask = uint64_t(1) << s_GlobalChangeSystem;
    int32_t top = static_cast<int32_t>(access.index);
    // Climbs while the direct parent is marked too, because an element's anchored position depends
    // on its ancestors' layout. If the parent is marked and the grandparent is not, the walk
    // starts at the parent; with an unmarked parent it starts at the element.
    while (hierarchy.parentIndex[top] >= 0 && (hierarchy.changedSystems[hierarchy.parentIndex[top]] & mask) != 0)
        top = hierarchy.parentIndex[top];
    int32_t slot = top;
    for (uint32_t remaining = hierarchy.subtreeSize[top]; remaining > 0; --remaining, slot = hierarchy.nextIndex[slot])
    {
        if ((hierarchy.changedSystems[slot] & mask) == 0)
            continue;
        // The bit is cleared before the conversion, which may run message handlers, so the slot
        // does not still count as changed while they run.
        hierarchy.changedSystems[slot] &= ~mask;
        NoteChangesCleared(hierarchy);
        Transform* transform = hierarchy.transforms[slot];
        if (IsExactlyRectTransform(transform))
            UpdateAnchoredPositionFromLocalPosition(*static_cast<RectTransform*>(transform), sendMessages);
    }
    // Only this system's bit was cleared; marks of other systems stay in the block for their own
    // gathering.
    GetTransformChangeDispatch().QueueHierarchy(hierarchy);
}

// Script-facing ----------------------------------------------------------------------

Rectf RectTransform::GetRect()
{
    // The scope is opened first, so handlers called from the synchronisation run deeper and do not
    // start another one.
    ReentrancyScope scope;
    SyncWithTransformChanges(*this, true);
    if (m_RectDirty)
        UpdateRect();
    return m_Rect;
}

Vector2f RectTransform::GetAnchoredPosition()
{
    ReentrancyScope scope;
    SyncWithTransformChanges(*this, true);
    return m_AnchoredPosition;
}

void RectTransform::SetVectorField(Vector2f& field, const Vector2f& value)
{
    ReentrancyScope scope;
    // Synchronising has to come before the comparison and the store: it can rewrite
    // m_AnchoredPosition, which may be the very field referred to, and would overwrite a value
    // stored earlier.
    SyncWithTransformChanges(*this, true);
    if (ApproximatelyEqualVectors(field, value))
        return;
    field = value;
    // A new anchored position alone moves the element without changing its rectangle, so the pose
    // is updated but no dimension message is sent.
    UpdateRectTransform(*this, true, nullptr);
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetVectorField(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetVectorField(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetVectorField(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetVectorField(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetVectorField(m_Pivot, value);
}

// Re-parenting --------------------------------------------------------------------------

RectTransform::ReparentState RectTransform::SaveWorldPositionAndSize(RectTransform& rt)
{
    // To be called before the parent changes. GetRect also absorbs pending moves, and the saved
    // size is the resulting one, not the size delta, which means something else under another
    // parent.
    const Rectf rect = rt.GetRect();
    return ReparentState{rt.GetPosition(), Vector2f(rect.width, rect.height)};
}

void RectTransform::RestoreAfterReparent(RectTransform& rt, const ReparentState& saved, bool sendMessages)
{
    ReentrancyScope scope;
    SyncWithTransformChanges(rt, sendMessages);
    if (rt.m_RectDirty)
        rt.UpdateRect();
    // The size delta takes up the difference between the parents: if the saved width was 100 and
    // the new anchors give 150, 50 is taken off and the width is 100 again.
    rt.m_SizeDelta.x += saved.size.x - rt.m_Rect.width;
    rt.m_SizeDelta.y += saved.size.y - rt.m_Rect.height;
    // This also stores the local position the anchors give under the new parent, so the world
    // position read next is the one to correct.
    rt.UpdateRect();
    const Vector3f current = rt.GetPosition();
    const Vector3f delta(saved.worldPosition.x - current.x, saved.worldPosition.y - current.y,
                         saved.worldPosition.z - current.z);
    const Transform* father = rt.GetParent();
    const Matrix4x4f worldToLocal = father != nullptr ? father->GetWorldToLocalMatrix() : rt.GetWorldToLocalMatrix();
    // The offset is a direction, not a point, so only the upper 3 by 3 part of the matrix is
    // applied and the translation is left out.
    rt.m_AnchoredPosition.x += worldToLocal.Get(0, 0) * delta.x + worldToLocal.Get(0, 1) * delta.y + worldToLocal.Get(0, 2) * delta.z;
    rt.m_AnchoredPosition.y += worldToLocal.Get(1, 0) * delta.x + worldToLocal.Get(1, 1) * delta.y + worldToLocal.Get(1, 2) * delta.z;
    UpdateRectTransform(rt, sendMessages, nullptr);
}
