#pragma once

// The vertex-colour gradient as the game utilities, the lighting and the
// reward containers write it: its tint, gradient ends, override groups, colour
// list and blend.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"
#include "Platform/Orrery/ClassLibrary/List.h"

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
    FenraEngine::Color color;
    FenraEngine::Color topColor;
    FenraEngine::Color bottomColor;
    orrery::ArrayOf<FenraEngine::Color>* colors;
    orrery::List<VertexColorOverride*>* overrides;
    FenraEngine::Mesh* workingMesh;
    float alphaMultiplier;
    float blend;
    void Apply() {}
    void CopySharedMesh() {}
    void SetColors(FenraEngine::Color value)
    {
        color = value;
        Apply();
    }
    void SetAlphaMultiplier(float value)
    {
        alphaMultiplier = value;
        Apply();
    }
    float get_AlphaMultiplier() { return alphaMultiplier; }
    void SetBlend(float value)
    {
        blend = value;
        Apply();
    }
};
}
