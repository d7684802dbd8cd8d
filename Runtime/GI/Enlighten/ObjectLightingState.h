#pragma once

// One object's lighting inputs put into the device state before it is drawn:
// its baked lightmaps and their keywords, the main light's shadow-mask
// inputs, a light's bake type and mode, and whether the quality level lets a
// pass run. Main thread (or the thread recording a camera).

#include <cstdint>
#include <utility>

class Material;
class ShaderKeywordSet;
struct SharedLightData;

// One lightmap of the lightmap settings: a colour texture (a dynamic map's
// lightmap), a directional texture (its directionality) and a shadow-mask texture.
struct LightmapEntry
{
    int32_t colorTexture = 0;
    int32_t directionalTexture = 0;
    int32_t shadowMaskTexture = 0;
};

// The lightmap data as the lighting state reads it; empty while the scene has no lightmaps.
struct LightmapData
{
    int32_t modeWord = 0;
    // 0 non-directional, 1 combined directional.
    int32_t lightmapsMode = 0;
    const LightmapEntry* staticMaps = nullptr;
    int staticCount = 0;
    const LightmapEntry* dynamicMaps = nullptr;
    int dynamicCount = 0;

    // A missing entry reads as all zeros.
    LightmapEntry Static(int index) const;
    LightmapEntry Dynamic(int index) const;
};

// (bake type, mixed lighting mode): area lights 2; else the stored type once
// the light was baked, 4 (realtime) before.
std::pair<int32_t, int32_t> GetLightmapBakeTypeAndMode(const SharedLightData& light);

// "LIGHTMAP_ON", "DIRLIGHTMAP_COMBINED", "DYNAMICLIGHTMAP_ON" and the
// lightmap textures of the renderer's two lightmap indices (0xFFFE and up: none).
void SetupLightmaps(const LightmapData& lightmaps, uint16_t staticIndex, uint16_t dynamicIndex,
                    ShaderKeywordSet& keywords);

// The light's occlusion-mask channel and its shadow-mask keywords.
void SetupLightShadowMaskState(bool blendWithLightmaps, const SharedLightData& light, ShaderKeywordSet& keywords);
// "fenra_ShadowMask": the static lightmap's shadow mask (white without one)
// while the main light is mixed with shadow mask, else white.
void SetupShadowMask(bool mixedWithShadowMask, const LightmapData& lightmaps, uint16_t staticIndex,
                     ShaderKeywordSet& keywords);
void SetupMainLightShadowMask(bool blendWithLightmaps, const SharedLightData& light, const LightmapData& lightmaps,
                              uint16_t staticIndex, ShaderKeywordSet& keywords);

// The current quality level's soft vegetation; false without quality settings.
bool GetSoftVegetationEnabled();
// False when the pass of the material's shader needs soft vegetation and the quality level has it off.
bool IsPassAllowedByQuality(int passIndex, const Material& material);
