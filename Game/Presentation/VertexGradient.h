#pragma once

// The vertex-colour gradient as the game utilities write it: its colour list,
// the colour it is tinted with and its blend.

#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Mesh.h"

namespace Game
{
class VertexGradient : public FenraEngine::ScriptBehaviour
{
public:
    orrery::ArrayOf<FenraEngine::Color>* colors;
    FenraEngine::Mesh* workingMesh;
    float alphaMultiplier;
    float blend;
    FenraEngine::Color color;
    void Apply() {}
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
