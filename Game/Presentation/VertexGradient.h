#pragma once

// Mesh vertex colours written by mode: 0 a single tint, 1 a vertical gradient
// across the mesh's height, 2 the mesh's own colours kept (unless filled with
// the tint), 3 the tint with per-vertex overrides; every alpha then times the
// fade factor (or 0 when hidden). The lighting, the transitions and the
// tinting code recolour meshes through it.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class VertexColorOverride : public orrery::Object
{
public:
    FenraEngine::Color color;
    orrery::ArrayOf<int32_t>* vertexIndices;
};

class VertexGradient : public FenraEngine::ScriptBehaviour
{
public:
    enum Mode : int32_t
    {
        kTint = 0,
        kVerticalGradient = 1,
        kKeep = 2,
        kTintWithOverrides = 3,
    };

    bool instanceMeshInPlay;
    FenraEngine::Mesh* originalMesh;
    FenraEngine::Mesh* workingMesh;
    int32_t mode;
    // Its alpha is the blend amount.
    FenraEngine::Color color;
    FenraEngine::Color topColor;
    FenraEngine::Color bottomColor;
    // One colour per vertex of the working mesh.
    orrery::ArrayOf<FenraEngine::Color>* colors;
    bool hideAlpha;
    bool applyOnStart;
    orrery::ArrayOf<FenraEngine::Vector3>* vertices;
    bool fillWithColor;
    FenraEngine::Color lastColor;
    orrery::List<VertexColorOverride*>* overrides;
    float alphaMultiplier;

    // Without a mesh to colour (no filter or no mesh) nothing is written.
    void Apply();
    void CopySharedMesh();
    void RebuildColorList();
    void SetColors(float r, float g, float b, float a);
    void SetBlend(float value);
    float get_Blend() { return color.a; }
    FenraEngine::Color get_Color() { return color; }
    void SetAlphaMultiplier(float value);
    float get_AlphaMultiplier() { return alphaMultiplier; }

    void Awake();
    void Start();
    void Update();
    void Construct();

private:
    void FillColors();
};
}
