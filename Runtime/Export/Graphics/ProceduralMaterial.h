#pragma once

// FenraEngine.ProceduralMaterial: a material whose textures its procedural
// graph generates. Inputs are read and set by name; setting one queues
// nothing, RebuildTextures does (asynchronously; RebuildTexturesImmediately
// waits until the procedural system is idle). An image input takes a texture,
// whose pixels the graph reads at the next rebuild.

#include "Runtime/Export/Graphics/Material.h"

namespace FenraEngine
{
class Texture2D;

// The processors the procedural system computes on.
enum class ProceduralProcessorUsage : int32_t
{
    All = 0,
    One = 1,
    Half = 2,
};

class ProceduralMaterial : public Material
{
public:
    float GetProceduralFloat(orrery::String* inputName);
    void SetProceduralFloat(orrery::String* inputName, float value);
    Vector4 GetProceduralVector(orrery::String* inputName);
    void SetProceduralVector(orrery::String* inputName, Vector4 value);
    Texture2D* GetProceduralTexture(orrery::String* inputName);
    void SetProceduralTexture(orrery::String* inputName, Texture2D* value);
    bool HasProceduralProperty(orrery::String* inputName);
    // InvalidOperationException for a material whose source data was released.
    void RebuildTextures();
    void RebuildTexturesImmediately();
    // Whether generations are queued or running for the material.
    bool get_isProcessing();
    // Applies from the next generation on.
    static ProceduralProcessorUsage get_substanceProcessorUsage();
    static void set_substanceProcessorUsage(ProceduralProcessorUsage value);
};
}
