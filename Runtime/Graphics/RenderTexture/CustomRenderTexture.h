#pragma once

// A render texture whose contents a material produces: initialised once from
// a colour, a texture or a material, then updated by drawing update zones
// with the update material, optionally double-buffered so that the material
// can read the previous contents. No class of this build registers one with
// the custom render-texture manager; this is the record the manager works on.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialization/PPtr.h"

class Material;

struct CustomRenderTextureZone
{
    Vector3f center = Vector3f(0.5f, 0.5f, 0.5f);
    Vector3f size = Vector3f(1.0f, 1.0f, 1.0f);
    float rotation = 0.0f;
    // -1: the texture's update pass.
    int32_t pass = -1;
    bool swapFirst = false;
};

// A run of at most 16 zones drawn with one pass.
struct CustomRenderTextureDrawCommand
{
    int32_t pass = -1;
    int32_t zoneCount = 0;
    bool swapFirst = false;
};

enum CustomRenderTextureModes
{
    kCustomTextureInitFromMaterial = 1,
    kCustomTextureOnDemand = 1,
    kCustomTexturePeriodicUpdate = 1,
    kCustomTextureZonesInPixels = 1,
};

class CustomRenderTexture : public RenderTexture
{
public:
    static constexpr int kZonesPerCommand = 16;

    CustomRenderTexture(MemLabelId label, ObjectCreationMode mode);
    ~CustomRenderTexture() override;

    // Empties and refills the zone shader data and the draw commands from the
    // zones (one zone over the whole texture when there are none).
    void RebuildZoneShaderData();

    PPtr<Material> m_UpdateMaterial;
    int32_t m_UpdatePass = 0;
    int32_t m_UpdateMaterialHash = 0;
    int32_t m_InitializationSource = 0;
    PPtr<Material> m_InitializationMaterial;
    int32_t m_InitializationMaterialHash = 0;
    int32_t m_InitializationMode = 0;
    ColorRGBAf m_InitializationColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    PPtr<Texture> m_InitializationTexture;
    int32_t m_UpdateMode = 0;
    float m_UpdatePeriod = 0.0f;
    float m_TimeSinceLastUpdate = 0.0f;
    int32_t m_UpdateZoneSpace = 0;
    dynamic_array<CustomRenderTextureDrawCommand> m_DrawCommands;
    dynamic_array<CustomRenderTextureZone> m_UpdateZones;
    dynamic_array<Vector4f> m_ZoneCenters;
    dynamic_array<Vector4f> m_ZoneSizesAndRotations;
    dynamic_array<float> m_ZonePrimitiveIDs;
    bool m_ZonesChanged = true;
    int32_t m_CubeFaceMask = 0x3F;
    bool m_DoubleBuffered = false;
    RenderTexture* m_SecondBuffer = nullptr;
    bool m_WrapUpdateZones = false;
    // Instance ids of the custom render textures this one reads, and of those that read it; sorted.
    dynamic_array<int> m_Dependencies;
    dynamic_array<int> m_Dependents;

private:
    void AddZone(const Vector3f& center, const Vector3f& size, float rotation, int pass, bool swapFirst, int index);
};
