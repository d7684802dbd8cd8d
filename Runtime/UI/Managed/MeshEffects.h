#pragma once

// FenraEngine.UI.BaseMeshEffect, the base of components that edit the mesh
// their object's graphic just generated, and its effects: Shadow (one
// offset tinted copy under the graphic), Outline (four, one per diagonal)
// and PositionAsUV1 (each vertex's position in its second uv channel).

#include <cstdint>

#include "Runtime/UI/Managed/Graphic.h"

namespace FenraEngine::UI
{
// Obsolete: the older vertex-list modifier.
class IVertexModifier : public orrery::Interface
{
};

class BaseMeshEffect : public EventSystems::UIBehaviour
{
public:
    void Construct() { UIBehaviour::Construct(); }

    // The object's graphic, looked up while none is cached (or it was destroyed).
    Graphic* get_graphic();
    // The older mesh path: the mesh through a vertex helper and back.
    virtual void ModifyMesh(Mesh* mesh);
    // Each effect edits the helper in place; the base edits nothing.
    virtual void ModifyMesh(VertexHelper*) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;

    Graphic* m_Graphic;

    struct Statics
    {
        // The effects' reused triangle-list scratch.
        orrery::List<UIVertex>* s_Stream;
    };
    static orrery::List<UIVertex>* SharedStream();
};

// Obsolete: the older vertex-list effect base.
class BaseVertexEffect : public orrery::Object
{
public:
    void Construct() {}
    virtual void ModifyVertices(orrery::List<UIVertex>*) {}
};

class Shadow : public BaseMeshEffect
{
public:
    static constexpr float kMaxEffectDistance = 600.0f;

    void Construct();

    Color get_effectColor() { return m_EffectColor; }
    void set_effectColor(Color value);
    Vector2 get_effectDistance() { return m_EffectDistance; }
    // Each component held to [-600, 600]; an approximately equal value changes nothing.
    void set_effectDistance(Vector2 value);
    bool get_useGraphicAlpha() { return m_UseGraphicAlpha; }
    void set_useGraphicAlpha(bool value);

    void ModifyMesh(VertexHelper* vh) override;
    void ModifyMesh(Mesh* mesh) override { BaseMeshEffect::ModifyMesh(mesh); }
    // Each record of [start, end) becomes its tinted offset copy; the untouched record moves to the end.
    void ApplyShadowZeroAlloc(orrery::List<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y);
    void ApplyShadow(orrery::List<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y)
    {
        ApplyShadowZeroAlloc(verts, color, start, end, x, y);
    }

    Color m_EffectColor;
    Vector2 m_EffectDistance;
    bool m_UseGraphicAlpha;

private:
    void MarkGraphicVerticesDirty();
};

class Outline : public Shadow
{
public:
    void Construct() { Shadow::Construct(); }
    void ModifyMesh(VertexHelper* vh) override;
    void ModifyMesh(Mesh* mesh) override { BaseMeshEffect::ModifyMesh(mesh); }
};

class PositionAsUV1 : public BaseMeshEffect
{
public:
    void Construct() { BaseMeshEffect::Construct(); }
    void ModifyMesh(VertexHelper* vh) override;
    void ModifyMesh(Mesh* mesh) override { BaseMeshEffect::ModifyMesh(mesh); }
};
}
