#pragma once

// One object's lighting inputs put into the device state before it is drawn:
// its baked lightmaps and their keywords, the main light's shadow-mask
// inputs, a light's bake type and mode, and whether the quality level lets a
// pass run. Main thread (or the thread recording a camera).

#include <cstdint>
#include <utility>

#include "Runtime/GI/LightmapTextureIDs.h"

class Material;
class ShaderPropertySheet;
class ShaderKeywordSet;
struct SharedLightData;
struct Vector4f;

// The lightmap tables of the lightmap settings' shared block as the lighting
// state reads them; empty while the scene has no lightmaps.
struct LightmapTables
{
    int32_t modeWord = 0;
    // 0 non-directional, 1 combined directional.
    int32_t lightmapsMode = 0;
    const LightmapTextureIDs* staticMaps = nullptr;
    int staticCount = 0;
    const LightmapTextureIDs* dynamicMaps = nullptr;
    int dynamicCount = 0;

    // A missing entry reads as all zeros.
    LightmapTextureIDs Static(int index) const;
    LightmapTextureIDs Dynamic(int index) const;
};

// (bake type, mixed lighting mode): area lights 2; else the stored type once
// the light was baked, 4 (realtime) before.
std::pair<int32_t, int32_t> GetLightmapBakeTypeAndMode(const SharedLightData& light);

// "LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON" and the
// lightmap textures of the renderer's two lightmap indices (0xFFFE and up: none).
void SetupLightmaps(const LightmapTables& lightmaps, uint16_t staticIndex, uint16_t dynamicIndex,
                    ShaderKeywordSet& keywords);

// "fenra_Lightmap_HDR" and "fenra_DynamicLightmap_HDR" on the sheet.
void SetupLightmapDecodeValues(const Vector4f& staticDecode, const Vector4f& dynamicDecode, ShaderPropertySheet& sheet);

// The light's occlusion-mask channel and its shadow-mask keywords.
void SetupLightShadowMaskState(bool blendWithLightmaps, const SharedLightData& light, ShaderKeywordSet& keywords);
// "fenra_ShadowMask": the static lightmap's shadow mask (white without one)
// while the main light is mixed with shadow mask, else white.
void SetupShadowMask(bool mixedWithShadowMask, const LightmapTables& lightmaps, uint16_t staticIndex,
                     ShaderKeywordSet& keywords);
void SetupMainLightShadowMask(bool blendWithLightmaps, const SharedLightData& light, const LightmapTables& lightmaps,
                              uint16_t staticIndex, ShaderKeywordSet& keywords);

// The current quality level's soft vegetation; false without quality settings.
bool GetSoftVegetationEnabled();
// False when the pass of the material's shader needs soft vegetation and the quality level has it off.
bool IsPassAllowedByQuality(int passIndex, const Material& material);
