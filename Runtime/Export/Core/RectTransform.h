#pragma once

// FenraEngine.RectTransform: a transform that lays out a rectangle in its
// parent's rectangle. Anchors, pivot, anchored position and size delta live
// natively; the 3D anchored position, the offset setters, the corner queries,
// the two sizing helpers and the reapply-driven-properties event are computed
// here.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Delegate.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraEngine
{
class RectTransform final : public Transform
{
public:
    enum class Edge : int32_t
    {
        Left = 0,
        Right = 1,
        Top = 2,
        Bottom = 3,
    };
    // Indexes a Vector2: 0 is x, 1 is y.
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    // (RectTransform driven) -> void; made by the runtime's delegate creation.
    class ReapplyDrivenProperties : public orrery::MulticastDelegate
    {
    public:
        void Invoke(RectTransform* driven);
    };

    Rect get_rect();
    Vector2 get_anchorMin();
    void set_anchorMin(Vector2 value);
    Vector2 get_anchorMax();
    void set_anchorMax(Vector2 value);
    Vector2 get_anchoredPosition();
    void set_anchoredPosition(Vector2 value);
    Vector2 get_sizeDelta();
    void set_sizeDelta(Vector2 value);
    Vector2 get_pivot();
    void set_pivot(Vector2 value);

    // The anchored position with the local z.
    Vector3 get_anchoredPosition3D();
    void set_anchoredPosition3D(Vector3 value);
    // Move the lower-left or upper-right corner relative to the anchors.
    void set_offsetMin(Vector2 value);
    void set_offsetMax(Vector2 value);

    // Counter-clockwise from the lower left into the first four elements;
    // a null or shorter array logs an error and is left alone.
    void GetLocalCorners(orrery::ArrayOf<Vector3>* fourCornersArray);
    void GetWorldCorners(orrery::ArrayOf<Vector3>* fourCornersArray);

    // Anchors both ends at the edge and places the rectangle inset from it.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // IndexOutOfRangeException for an axis other than 0 or 1, before anything changes.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    // Called by the engine by name: every subscriber in order; an exception stops the rest.
    static void SendReapplyDrivenProperties(RectTransform* driven);

    struct Statics
    {
        ReapplyDrivenProperties* reapplyDrivenProperties;
    };

private:
    // The parent's rect size when the parent is a live rect transform, else (0, 0).
    Vector2 GetParentSize();
};
}
