// An object's lightmap keywords from its two lightmap indices, the main
// light's shadow-mask keywords, and a light's bake type and mode.

#include <gtest/gtest.h>

#include "Runtime/GI/Enlighten/ObjectLightingState.h"
#include "Runtime/GI/Enlighten/SharedLightData.h"
#include "Runtime/GfxDevice/ShaderKeywordSet.h"

namespace
{
// The tests look keywords up by bare index, so these five numbers must equal the indices that the
// set-up functions switch. If they drift apart, the checks read unrelated keywords.
constexpr int kLightmapOn = 11;
constexpr int kDirectionalLightmap = 12;
constexpr int kDynamicLightmap = 13;
constexpr int kShadowMixing = 14;
constexpr int kShadowMask = 15;

TEST(ObjectLightingStateTest, TheLightmapKeywordsFollowTheTwoIndicesAndTheLightmapMode)
{
    struct Case
    {
        uint16_t staticIndex, dynamicIndex;
        int32_t lightmapsMode;
        bool lightmap, dynamic, directional;
    };
    // 0xFFFE as the static index and 0xFFFF as the dynamic one both mean no lightmap, while 0 is a
    // real index. Directional needs a lightmap of either kind and mode 1: {0xFFFE, 3, 1} gives
    // dynamic and directional, the same indices with mode 0 give dynamic alone.
    const Case cases[] = {
        {0xFFFE, 3, 1, false, true, true},   {0xFFFE, 3, 0, false, true, false}, {0, 0xFFFF, 1, true, false, true},
        {0xFFFE, 0xFFFF, 1, false, false, false}, {2, 1, 0, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.staticIndex << " " << c.dynamicIndex << " " << c.lightmapsMode);
        LightmapTables lightmaps;
        lightmaps.lightmapsMode = c.lightmapsMode;
        ShaderKeywordSet keywords;
        // With all three on beforehand, a false expectation proves that SetupLightmaps switches a
        // keyword off and does not merely leave it alone.
        for (int keyword : {kLightmapOn, kDirectionalLightmap, kDynamicLightmap})
            keywords.Enable(keyword);
        SetupLightmaps(lightmaps, c.staticIndex, c.dynamicIndex, keywords);
        EXPECT_EQ(keywords.IsEnabled(kLightmapOn), c.lightmap);
        EXPECT_EQ(keywords.IsEnabled(kDynamicLightmap), c.dynamic);
        EXPECT_EQ(keywords.IsEnabled(kDirectionalLightmap), c.directional);
    }
}

TEST(ObjectLightingStateTest, TheMainLightsShadowMaskKeywordsFollowItsBakeMode)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int32_t bakeType;
        int32_t mixedMode;
        bool baked;
        bool shadowMask, shadowMixing;
    };
    // The first and fourth rows differ just in isBaked, which is enough to drop both keywords. The
    // area light has isBaked false and a realtime type stored, yet still gets mixing, because its
    // type overrides the stored values.
    const Case cases[] = {
        {"mixed with shadow mask, no shadow-mask texture", kLightPoint, kLightmapMixed, 2, true, true, true},
        {"mixed subtractive", kLightPoint, kLightmapMixed, 1, true, false, true},
        {"realtime", kLightPoint, kLightmapRealtime, 2, false, false, false},
        {"never baked", kLightPoint, kLightmapMixed, 2, false, false, false},
        {"area light, baked whatever is stored", kLightArea, kLightmapRealtime, 2, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedLightData light(kMemTempAlloc);
        light.m_Type = c.type;
        light.m_BakingOutput.lightmapBakeMode = {c.bakeType, c.mixedMode};
        light.m_BakingOutput.isBaked = c.baked;
        ShaderKeywordSet keywords;
        SetupMainLightShadowMask(true, light, LightmapTables(), 0, keywords);
        EXPECT_EQ(keywords.IsEnabled(kShadowMask), c.shadowMask);
        EXPECT_EQ(keywords.IsEnabled(kShadowMixing), c.shadowMixing);
    }
    // Nothing is written to the baking output here, so the baked answer has to come from the light
    // type.
    SharedLightData area(kMemTempAlloc);
    area.m_Type = kLightArea;
    EXPECT_EQ(GetLightmapBakeTypeAndMode(area).first, kLightmapBaked);
}
}  // namespace
