// The deferred paths' layer stencil bits: the first four layers of a mask
// get bits 3 to 0, further layers none; a light's culling mask excludes the
// bits of the layers it leaves out; the layers some light excludes are the
// complement of the lights' common mask. The deferred light list keeps the
// visible lights in order with the main light last.

#include <gtest/gtest.h>

#include "Runtime/Camera/DeferredPathHelpers.h"
#include "Runtime/GI/Enlighten/LightCulling.h"

namespace
{
TEST(DeferredLayerStencilTable, TheFirstFourLayersOfTheMaskGetBitsThreeToZero)
{
    LayerStencilTable table;
    const uint32_t mask = (1u << 2) | (1u << 5) | (1u << 9) | (1u << 12) | (1u << 20);
    BuildLayerStencilTable(table, mask);
    EXPECT_EQ(uint32_t(table.words[0]), mask);
    EXPECT_EQ(table.words[33], 5) << "every set layer counts";
    const struct
    {
        int layer;
        int bit;
    } cases[] = {{2, 3}, {5, 2}, {9, 1}, {12, 0}, {20, -1}, {0, -1}, {31, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(table.BitOfLayer(c.layer), c.bit) << c.layer;
}

TEST(DeferredLayerStencilTable, ALightExcludesTheBitsOfTheLayersItsMaskLeavesOut)
{
    LayerStencilTable table;
    BuildLayerStencilTable(table, (1u << 2) | (1u << 5) | (1u << 9) | (1u << 12) | (1u << 20));
    const struct
    {
        uint32_t cullingMask;
        uint32_t bits;
    } cases[] = {
        {~0u, 0u},                          // all layers
        {~(1u << 5), 1u << 2},               // layer 5 left out
        {~((1u << 2) | (1u << 12)), 0x9u},   // layers 2 and 12
        {~(1u << 20), 0u},                   // a layer without a bit lights anyway
        {0u, 0xFu},                          // nothing: every bit
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExcludedLayerStencilBits(c.cullingMask, table), c.bits) << std::hex << c.cullingMask;
}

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
    BuildDeferredLightList(list, &lights, nullptr);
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
