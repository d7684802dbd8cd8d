// The deferred paths' layer stencil bits: the first four layers of a mask
// get bits 3 to 0, further layers none; a light's culling mask excludes the
// bits of the layers it leaves out.

#include <gtest/gtest.h>

#include "Runtime/Camera/DeferredPathHelpers.h"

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

}  // namespace
