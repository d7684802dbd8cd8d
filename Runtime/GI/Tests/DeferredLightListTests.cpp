// The deferred light pass's list: the visible lights in order with the main
// light last; the layers some light excludes are the complement of the
// lights' common culling mask, a zero mask taking no part.

#include <gtest/gtest.h>

#include "Runtime/GI/DeferredLighting.h"
#include "Runtime/GI/Enlighten/LightCulling.h"
#include "Runtime/Math/MinMaxAABB.h"

namespace
{
TEST(DeferredLightList, VisibleLightsInOrderThenTheMainLightAndTheExcludedLayers)
{
    EXPECT_EQ(CombinedExcludedLayers(nullptr), 0u);
    ActiveLights lights;
    EXPECT_EQ(CombinedExcludedLayers(&lights), 0u) << "no lights exclude nothing";
    const uint32_t masks[] = {~0u, ~(1u << 3), 0u, ~(1u << 7)};
    const bool visible[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i)
    {
        ActiveLight& light = lights.lights.emplace_back();
        light.cullingMask = masks[i];
        light.visible = visible[i];
    }
    // A zero mask does not take part; the others leave out layers 3 and 7.
    EXPECT_EQ(CombinedExcludedLayers(&lights), (1u << 3) | (1u << 7));

    lights.hasMainLight = true;
    DeferredLightList list;
    BuildDeferredLightList(list, &lights, nullptr, nullptr, MinMaxAABB());
    ASSERT_EQ(list.entries.size(), 2u) << "the main light and the invisible one are not in the list";
    EXPECT_EQ(list.entries[0].light, &lights.lights[1]);
    EXPECT_EQ(list.entries[1].light, &lights.lights[2]);
    EXPECT_EQ(list.mainLight.light, &lights.lights[0]);
    EXPECT_EQ(list.mainLight.cachedShadow, nullptr);
    ReleaseDeferredLightList(list);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.mainLight.light, nullptr);
}
}  // namespace
