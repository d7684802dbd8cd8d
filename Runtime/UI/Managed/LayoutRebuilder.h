#pragma once

// The layout rebuild of one subtree of rect transforms (LayoutRebuilder) and
// the size queries over a rect's layout elements (LayoutUtility). A marked
// rect queues one pooled rebuilder for its layout root, the top of the
// unbroken chain of enabled layout groups above it; the registry's layout
// stage then computes sizes bottom-up and applies them top-down, horizontal
// before vertical.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/LayoutInterfaces.h"

namespace FenraEngine::UI
{
class LayoutRebuilder : public orrery::Object
{
public:
    // A null or destroyed rect does nothing.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Lays the subtree out at once.
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    static void ReapplyDrivenProperties(RectTransform* driven);

    void Initialize(RectTransform* controller);
    void Clear();
    // The canvas element: only the Layout stage does work.
    void Rebuild(CanvasUpdate executing);
    void LayoutComplete();
    void GraphicUpdateComplete() {}
    Transform* get_transform() { return m_ToRebuild; }
    bool IsDestroyed();
    bool Equals(orrery::Object* other) override;
    int32_t GetHashCode() override { return m_CachedHashCode; }
    orrery::String* ToString() override;

    RectTransform* m_ToRebuild;
    int32_t m_CachedHashCode;

    struct Statics
    {
        // Free rebuilders; the top one is the next handed out.
        orrery::List<LayoutRebuilder*>* s_Rebuilders;
        bool s_SubscribedToDrivenProperties;
    };

private:
    enum class Phase
    {
        InputHorizontal,
        InputVertical,
        SetHorizontal,
        SetVertical
    };
    static void EnsureSubscribed();
    static LayoutRebuilder* TakeRebuilder();
    // Logs an error when the rebuilder is already the top free one.
    static void ReleaseRebuilder(LayoutRebuilder* rebuilder);
    static bool ValidController(RectTransform* layoutRoot, orrery::List<Component*>* components);
    static void MarkLayoutRootForRebuild(RectTransform* controller);
    static void StripDisabledBehavioursFromList(orrery::List<Component*>* components);
    static void PerformLayoutCalculation(RectTransform* rect, Phase phase);
    static void PerformLayoutControl(RectTransform* rect, Phase phase);
};

class LayoutUtility : public orrery::Object
{
public:
    // Maps a layout element to one of its values.
    using Property = float (*)(orrery::Object* element);

    // Axis 0 the width, any other value the height.
    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);
    static float GetMinWidth(RectTransform* rect);
    // Never below the minimum width.
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // The value of the highest-priority element supplying one (the largest
    // among equal priorities); the default when none does; 0 for a null rect.
    static float GetLayoutProperty(RectTransform* rect, Property property, float defaultValue);
    static float GetLayoutProperty(RectTransform* rect, Property property, float defaultValue, Component** source);

    struct Statics
    {
        orrery::List<orrery::List<Component*>*>* s_ComponentListPool;
    };
};
}
