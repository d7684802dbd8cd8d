#pragma once

// The Transform of UI elements: a rectangle placed in its parent's rectangle
// by two anchors, a pivot, a size delta and an anchored position. Its local x
// and y follow from those values; when something else moves the Transform,
// the anchored position is derived back from the local position.

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/EngineMessage.h"
#include "Runtime/Objects/Transform/Transform.h"

class GameObject;

namespace UI
{
class RectTransform : public Transform
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    RectTransform(MemLabelId label, ObjectCreationMode mode);

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetToDefaults() override;
    void ResetWithContext() override;
    FENRA_DECLARE_OBJECT_TRANSFERS;
    void Deactivate(int mode) override;
    void ResetRectDefaults();

    // Script-facing values; the getters and setters that need it first take
    // in what moved the Transform since.
    Rectf GetRect();
    Vector2f GetAnchorMin() const { return m_AnchorMin; }
    Vector2f GetAnchorMax() const { return m_AnchorMax; }
    Vector2f GetSizeDelta() const { return m_SizeDelta; }
    Vector2f GetPivot() const { return m_Pivot; }
    Vector2f GetAnchoredPosition();
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // Engine-facing --------------------------------------------------------------

    // Recomputes the rect (or takes rectOverride); when it changed, updates the
    // child elements, then sends "OnRectTransformDimensionsChange" when asked.
    static void UpdateRectTransform(RectTransform& rt, bool sendMessages, const Rectf* rectOverride);
    static void SyncWithTransformChanges(RectTransform& rt, bool sendMessages);
    static void UpdateAnchoredPositionFromLocalPosition(RectTransform& rt, bool viaSetter);
    // Stores only (a replacement of a plain Transform).
    static void SetAnchoredPositionWithoutNotification(RectTransform& rt, const Vector2f& value) { rt.m_AnchoredPosition = value; }
    // Around a re-parenting that keeps the world pose.
    struct ReparentState
    {
        Vector3f worldPosition;
        Vector2f size;
    };
    static ReparentState SaveWorldPositionAndSize(RectTransform& rt);
    static void RestoreAfterReparent(RectTransform& rt, const ReparentState& saved, bool sendMessages);
    static void SendReapplyDrivenProperties(RectTransform& rt);

    // Flags of UpdateRect: the local position moved, the rect changed.
    enum UpdateRectFlags : uint32_t
    {
        kLocalPositionChanged = 1,
        kRectChanged = 2,
    };
    uint32_t UpdateRect();

private:
    // The anchors in the father's rect (a zero rect without a father element).
    void GetParentAnchorPoints(Vector2f& minPoint, Vector2f& maxPoint);
    Vector3f LocalPositionFromAnchors(const Vector2f& minPoint, const Vector2f& maxPoint);
    // Stores x and y of the local position when they differ, marking the
    // position systems other than the element's own; true when stored.
    bool StoreLocalPositionFromAnchors(const Vector2f& minPoint, const Vector2f& maxPoint);
    // A setter's body: store when not approximately equal, then update.
    void SetVectorField(Vector2f& field, const Vector2f& value);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    bool m_PositionFromAnchorsPending;
    bool m_RectDirty;
};
}

// The sprite size of an element's game object, for ResetWithContext: false
// when the game object has no sprite renderer. Installed by the renderer
// module; without it no game object has one.
struct SpriteRendererSize
{
    bool hasSprite = false;
    // The sprite's rectangle in units (pixels / pixels per unit).
    Vector2f size{0.0f, 0.0f};
    // Lower-left corner of the sprite's local bounds (centre - extent).
    Vector2f boundsMin{0.0f, 0.0f};
};
using SpriteRendererSizeQuery = bool (*)(GameObject& gameObject, SpriteRendererSize& out);
void SetSpriteRendererSizeQuery(SpriteRendererSizeQuery query);

// The player-loop step after LateUpdate: derives the anchored positions of the
// elements that something else moved.
void UpdateAllRectTransformsFromTransformChanges();

// To an element's game object when its rect changed; to its subtree when the
// element alone is destroyed.
extern RegisteredEngineMessage kRectTransformDimensionsChangeMessage;
extern RegisteredEngineMessage kRectTransformRemovedMessage;

void RegisterClass_RectTransform(ClassTypeRegistry& registry);
// The class's start-up and shutdown: the field rename, the two change systems,
// the parent-change handler and the animation binding.
void InitializeRectTransformClass();
void CleanupRectTransformClass();
// Whether two 2-vectors are equal within 10 units in the last place per component.
bool ApproximatelyEqualVectors(const Vector2f& a, const Vector2f& b);
