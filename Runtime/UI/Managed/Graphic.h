#pragma once

// FenraEngine.UI.Graphic, the base of every drawable UI element: its colour,
// material and raycast-target flag, the dirty marks that queue it in the
// canvas update registry, its mesh (a quad over its rect unless a derived
// graphic fills its own) and material handed to its canvas renderer, the
// raycast walk over the filters above it, and its colour cross-fade.
// GraphicRegistry keeps the graphics of each canvas.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Dictionary.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/Events/FenraAction.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/UI/Canvas.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/LayoutRebuilder.h"
#include "Runtime/UI/Managed/TweenRunner.h"
#include "Runtime/UI/Managed/UIBehaviour.h"
#include "Runtime/UI/Managed/VertexHelper.h"

namespace FenraEngine
{
class Material;
class Mesh;
class Texture;
}

namespace FenraEngine::UI
{
// ModifyMesh(Mesh) and ModifyMesh(VertexHelper).
class IMeshModifier : public orrery::Interface
{
};
// GetModifiedMaterial(Material) -> Material.
class IMaterialModifier : public orrery::Interface
{
};

class Graphic : public EventSystems::UIBehaviour
{
public:
    using DirtyCallback = Events::FenraAction<>;

    void Construct();

    virtual Color get_color() { return m_Color; }
    // Marks the vertices dirty when any channel changed.
    virtual void set_color(Color value);
    virtual bool get_raycastTarget() { return m_RaycastTarget; }
    virtual void set_raycastTarget(bool value) { m_RaycastTarget = value; }
    int32_t get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }
    RectTransform* get_rectTransform();
    // A graphic lives on a rect transform; one on a plain transform is left out of its canvas.
    bool HasRectTransform() { return Object::op_Implicit(get_rectTransform()); }
    Canvas* get_canvas();
    CanvasRenderer* get_canvasRenderer();
    virtual Material* get_defaultMaterial() { return get_defaultGraphicMaterial(); }
    virtual Material* get_material();
    virtual void set_material(Material* value);
    // The material after every material modifier of the game object.
    virtual Material* get_materialForRendering();
    virtual Texture* get_mainTexture();
    static Material* get_defaultGraphicMaterial();

    virtual void SetAllDirty();
    virtual void MarkLayoutDirty();
    virtual void MarkVerticesDirty();
    virtual void MarkMaterialDirty();
    void RegisterDirtyLayoutCallback(DirtyCallback* action);
    void UnregisterDirtyLayoutCallback(DirtyCallback* action);
    void RegisterDirtyVerticesCallback(DirtyCallback* action);
    void UnregisterDirtyVerticesCallback(DirtyCallback* action);
    void RegisterDirtyMaterialCallback(DirtyCallback* action);
    void UnregisterDirtyMaterialCallback(DirtyCallback* action);

    // The canvas element: only PreRender does work, unless the renderer is culled.
    virtual void Rebuild(CanvasUpdate update);
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}

    Rect GetPixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);
    // Whether a hit at the screen point counts, asked of the raycast filters on the way up.
    virtual bool Raycast(Vector2 sp, Camera* eventCamera);
    virtual void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void CrossFadeColor(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha, true);
    }
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale)
    {
        CrossFadeColor(Color(0.0f, 0.0f, 0.0f, alpha), duration, ignoreTimeScale, true, false);
    }
    virtual void SetNativeSize() {}
    void OnCullingChanged();

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnDidApplyAnimationProperties() override { SetAllDirty(); }
    void OnCanvasHierarchyChanged() override;

    Material* m_Material;
    Color m_Color;
    bool m_RaycastTarget;
    RectTransform* m_RectTransform;
    CanvasRenderer* m_CanvasRenderer;
    Canvas* m_Canvas;
    bool m_VertsDirty;
    bool m_MaterialDirty;
    DirtyCallback* m_OnDirtyLayoutCallback;
    DirtyCallback* m_OnDirtyVertsCallback;
    DirtyCallback* m_OnDirtyMaterialCallback;
    CoroutineTween::TweenRunner<CoroutineTween::ColorTween>* m_ColorTweenRunner;
    bool useLegacyMeshGeneration;

    struct Statics
    {
        Material* s_DefaultUI;
        Texture* s_WhiteTexture;
        Mesh* s_Mesh;
        VertexHelper* s_VertexHelper;
    };

protected:
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    // The default quad over the pixel-adjusted rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper* vh);
    static Mesh* get_workerMesh();
    static VertexHelper* SharedVertexHelper();

private:
    void FindOwningCanvas();
    void DoMeshGeneration();
    void DoLegacyMeshGeneration();
};

class GraphicRegistry : public orrery::Object
{
public:
    using GraphicSet = Collections::IndexedSet<Graphic*>;

    void Construct();
    static GraphicRegistry* get_instance();
    static void RegisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    static void UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    // Read only; the shared empty set for a canvas without graphics.
    static GraphicSet* GetGraphicsForCanvas(Canvas* canvas);

    orrery::Dictionary<Canvas*, GraphicSet*>* m_Graphics;

    struct Statics
    {
        GraphicRegistry* s_Instance;
        GraphicSet* s_EmptyList;
    };
};
}
