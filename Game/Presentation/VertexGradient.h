#pragma once

// Mesh vertex colours written by mode: 0 a single tint, 1 a vertical gradient
// across the mesh's height, 2 the mesh's own colours kept (unless filled with
// the tint), 3 the tint with per-vertex overrides; every alpha then times the
// fade factor (or 0 when hidden). The lighting, the transitions and the
// tinting code recolour meshes through it.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class VertexColorOverride : public orrery::Object
{
public:
#define GAME_VERTEX_COLOR_OVERRIDE_FIELDS(FIELD)             \
    FIELD(FenraEngine::Color, color, {})                     \
    FIELD(orrery::ArrayOf<int32_t>*, vertexIndices, nullptr)
    GAME_CONTENT_FIELDS(VertexColorOverride, GAME_VERTEX_COLOR_OVERRIDE_FIELDS)

    void Construct() { SetContentDefaults(); }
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

#define GAME_VERTEX_GRADIENT_FIELDS(FIELD)                                                           \
    FIELD(bool, instanceMeshInPlay, false)                                                           \
    FIELD(FenraEngine::Mesh*, originalMesh, nullptr)                                                 \
    FIELD(FenraEngine::Mesh*, workingMesh, nullptr)                                                  \
    FIELD(int32_t, mode, 0)                                                                          \
    /* Its alpha is the blend amount. */                                                             \
    FIELD(FenraEngine::Color, color, {})                                                             \
    FIELD(FenraEngine::Color, topColor, {})                                                          \
    FIELD(FenraEngine::Color, bottomColor, {})                                                       \
    /* One colour per vertex of the working mesh. */                                                 \
    FIELD(orrery::ArrayOf<FenraEngine::Color>*, colors, orrery::ArrayOf<FenraEngine::Color>::New(0)) \
    FIELD(bool, hideAlpha, false)                                                                    \
    FIELD(bool, applyOnStart, false)                                                                 \
    FIELD(orrery::ArrayOf<FenraEngine::Vector3>*, vertices, nullptr)                                 \
    FIELD(bool, fillWithColor, false)                                                                \
    FIELD(FenraEngine::Color, lastColor, {})                                                         \
    FIELD(orrery::List<VertexColorOverride*>*, overrides, nullptr)                                   \
    FIELD(float, alphaMultiplier, 1.0f)
    GAME_CONTENT_FIELDS(VertexGradient, GAME_VERTEX_GRADIENT_FIELDS)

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
