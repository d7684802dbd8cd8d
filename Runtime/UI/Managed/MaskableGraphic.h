#pragma once

// FenraEngine.UI.MaskableGraphic, a graphic that masks may hide: under
// stencil masks it draws with the stencil-testing variant of its material
// for its depth; a RectMask2D above it pushes a clip rect to its canvas
// renderer and culls it when it lies wholly outside. FenraEngine.UI.RectMask2D, the rectangular
// clipper, and MaskUtilities, the hierarchy walks that pair them.

#include <cstdint>

#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/UI/Managed/Graphic.h"

namespace FenraEngine::UI
{
class RectMask2D;

// get_gameObject, RecalculateClipping, get_rectTransform, Cull(rect, valid), SetClipRect(rect, valid).
class IClippable : public orrery::Interface
{
};
// RecalculateMasking.
class IMaskable : public orrery::Interface
{
};

class CullStateChangedEvent : public Events::FenraEvent<bool>
{
};

class MaskableGraphic : public Graphic
{
public:
    void Construct();

    bool get_maskable() { return m_Maskable; }
    // A change recomputes the stencil depth at the next material query.
    void set_maskable(bool value);
    CullStateChangedEvent* get_onCullStateChanged() { return m_OnCullStateChanged; }
    void set_onCullStateChanged(CullStateChangedEvent* value) { m_OnCullStateChanged = value; }

    virtual Material* GetModifiedMaterial(Material* baseMaterial);
    // Culled when invalid or outside the root canvas.
    virtual void Cull(Rect clipRect, bool validRect);
    virtual void SetClipRect(Rect clipRect, bool validRect);
    virtual void RecalculateClipping() { UpdateClipParent(); }
    virtual void RecalculateMasking();
    // Kept for stored calls; does nothing.
    virtual void ParentMaskStateChanged() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

    bool m_ShouldRecalculateStencil;
    Material* m_MaskMaterial;
    RectMask2D* m_ParentMask;
    bool m_Maskable;
    CullStateChangedEvent* m_OnCullStateChanged;
    int32_t m_StencilValue;
    orrery::ArrayOf<Vector3>* m_Corners;

private:
    Rect get_rootCanvasRect();
    void UpdateCull(bool cull);
    void UpdateClipParent();
};

// A rect transform's rectangle in a canvas's local space.
class RectangularVertexClipper : public orrery::Object
{
public:
    void Construct();
    // (0, 0, 0, 0) without a canvas.
    Rect GetCanvasRect(RectTransform* t, Canvas* c);

    orrery::ArrayOf<Vector3>* m_WorldCorners;
    orrery::ArrayOf<Vector3>* m_CanvasCorners;
};

class RectMask2D : public EventSystems::UIBehaviour
{
public:
    void Construct();

    Rect get_canvasRect();
    RectTransform* get_rectTransform();
    // Inside the mask's rect, or always when the mask is off.
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera);
    void AddClippable(orrery::Object* clippable);
    void RemoveClippable(orrery::Object* clippable);
    // Pushes the clip rect of the chain of masks to the targets and culls them.
    virtual void PerformClipping();

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { m_ShouldRecalculateClipRects = true; }
    void OnCanvasHierarchyChanged() override;

    RectangularVertexClipper* m_VertexClipper;
    RectTransform* m_RectTransform;
    Collections::IndexedSet<orrery::Object*>* m_ClipTargets;
    bool m_ShouldRecalculateClipRects;
    orrery::List<RectMask2D*>* m_Clippers;
    Rect m_LastClipRectCanvasSpace;
    bool m_ForceClip;
    Canvas* m_Canvas;
    orrery::ArrayOf<Vector3>* m_Corners;

private:
    Canvas* get_canvas();
    Rect get_rootCanvasRect();
};

class MaskUtilities : public orrery::Object
{
public:
    // RecalculateClipping of every clippable below the mask, not on its own object.
    static void Notify2DMaskStateChanged(Component* mask);
    // RecalculateMasking of every maskable below the mask, not on its own object.
    static void NotifyStencilStateChanged(Component* mask);
    // The enabled masks with active graphics above the transform, up to and including stopAfter.
    static int32_t GetStencilDepth(Transform* transform, Transform* stopAfter);
    // The transform of the first canvas up from t that overrides sorting, else the root-most; null without one.
    static Transform* FindRootSortOverrideCanvas(Transform* t);
    static bool IsDescendantOrSelf(Transform* father, Transform* child);
    static RectMask2D* GetRectMaskForClippable(orrery::Object* clippable);
    // The active masks from the root-most down to the clipper whose rects make its clip rect.
    static void GetRectMasksForClip(RectMask2D* clipper, orrery::List<RectMask2D*>* masks);
};
}
