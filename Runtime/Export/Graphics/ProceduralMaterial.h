#pragma once

// FenraEngine.ProceduralMaterial: a material whose textures its procedural
// graph generates. Inputs are read and set by name; setting one queues
// nothing, RebuildTextures does (asynchronously; RebuildTexturesImmediately
// waits until the procedural system is idle).

#include "Runtime/Export/Graphics/Material.h"

namespace FenraEngine
{
class ProceduralMaterial : public Material
{
public:
    float GetProceduralFloat(orrery::String* inputName);
    void SetProceduralFloat(orrery::String* inputName, float value);
    Vector4 GetProceduralVector(orrery::String* inputName);
    void SetProceduralVector(orrery::String* inputName, Vector4 value);
    bool HasProceduralProperty(orrery::String* inputName);
    // InvalidOperationException for a material whose source data was released.
    void RebuildTextures();
    void RebuildTexturesImmediately();
    // Whether generations are queued or running for the material.
    bool get_isProcessing();
};
}
