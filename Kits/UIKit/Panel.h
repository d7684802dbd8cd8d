#pragma once

// FenraUI.Panel: draws the widgets under it (those not under a nearer
// panel) as few draw calls as it can: the widgets in depth order, each run of
// widgets sharing a material one mesh, drawn by a mesh renderer on a hidden
// game object that follows the panel, in the panel's layer. Panels draw in
// `depth` order (ties in the order they were enabled), their draw calls
// numbered one after another into the renderers' sorting order.
//
// A panel under another draws with both panels' alphas multiplied.
//
// A panel rebuilds its meshes only in a frame in which one of its widgets
// changed, joined, left or moved, or its own alpha or clipping changed; an
// unchanged interface touches no mesh. With clipping on, quads are cut to the
// clip region (`baseClipRegion`: centre x, y and size, moved by
// `clipOffset`), in the panel's space; quads are taken as axis-aligned there.
//
// The panels update once per frame in the late update of a hidden behaviour
// (PanelRunner) on a kept game object that the first panel makes.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Kits/UIKit/Element.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Runtime/Export/Graphics/Renderer.h"

namespace FenraUI
{
class Widget;

// One draw call of a panel: its material, the mesh it fills and the renderer that draws it.
class DrawBatch : public orrery::Object
{
public:
    FenraEngine::GameObject* gameObject;
    FenraEngine::Mesh* mesh;
    FenraEngine::MeshRenderer* renderer;
    FenraEngine::Material* material;
    orrery::List<FenraEngine::Vector3>* positions;
    orrery::List<FenraEngine::Vector2>* uvs;
    orrery::List<FenraEngine::Color32>* colors;
    orrery::List<int32_t>* indices;
    int32_t sortingOrder;

    static DrawBatch* New(FenraEngine::GameObject* panelObject);
    void Clear();
    // Fills the mesh from the lists and sets the material.
    void Upload(FenraEngine::Material* drawnMaterial);
    void Destroy();
};

class Panel : public Element
{
public:
    int32_t depth;
    float alpha;
    // 0 none, 1 cut to the clip region.
    int32_t clipping;
    FenraEngine::Vector4 baseClipRegion;
    FenraEngine::Vector2 clipOffset;

    void Construct();

    float get_alpha() override { return alpha; }
    // Marks the widgets of this panel and of the panels under it changed.
    void set_alpha(float value) override;
    // The alpha drawn with: this panel's times the panels' above it.
    float get_finalAlpha();
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value);
    int32_t get_clipping() { return clipping; }
    void set_clipping(int32_t value);
    FenraEngine::Vector4 get_baseClipRegion() { return baseClipRegion; }
    void set_baseClipRegion(FenraEngine::Vector4 value);
    FenraEngine::Vector2 get_clipOffset() { return clipOffset; }
    void set_clipOffset(FenraEngine::Vector2 value);
    // The clip region as x0, y0, x1, y1 in the panel's space.
    FenraEngine::Vector4 get_finalClipRegion();
    Sides GetSides(FenraEngine::Transform* relativeTo) override;

    int32_t get_widgetCount();
    int32_t get_drawCallCount();
    // Times the panel rebuilt its meshes since it was made.
    int32_t get_rebuildCount() { return m_RebuildCount; }
    // The draw call's renderer (for its sorting order and material), or null.
    FenraEngine::MeshRenderer* GetDrawCallRenderer(int32_t index);

    // Updates the widgets and rebuilds the meshes at once when anything changed.
    void Refresh();
    void SetChanged() { m_Changed = true; }
    void AddWidget(Widget* widget);
    void RemoveWidget(Widget* widget);

    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void OnTransformParentChanged();

    // Every enabled panel's frame step, in depth order (the runner's late update).
    static void UpdateAll();
    // Every widget of every panel builds its quads again (a font or atlas was replaced).
    static void MarkAllWidgetsChanged();

    struct Statics
    {
        orrery::List<Panel*>* s_Panels;
        FenraEngine::GameObject* s_Runner;
        bool s_RunnerRefused;
    };

    orrery::List<Widget*>* m_Widgets;
    orrery::List<DrawBatch*>* m_Batches;
    // The nearest panel above this one, found when it is enabled or moved.
    Panel* m_ParentPanel;
    bool m_Changed;
    int32_t m_RebuildCount;
    // The panel's pose when its draw calls were last placed.
    FenraEngine::Matrix4x4 m_PlacedMatrix;

private:
    static Statics& GetStatics();
    static void EnsureRunner();
    void UpdateWidgets();
    void Rebuild();
    void PlaceDrawCalls();
    void MarkWidgetsChanged();
};

class PanelRunner : public FenraEngine::ScriptBehaviour
{
public:
    void LateUpdate();
};
}
