// The deferred paths' layer stencil bits: the first four layers of a mask
// get bits 3 to 0, further layers none; a light's culling mask excludes the
// bits of the layers it leaves out; the shadow distance test of their receivers.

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

namespace
{
// An object counts as a shadow receiver while its nearest depth (its distance
// along the view minus its bounds' reach along the camera's forward axis) is
// within the shadow distance.
TEST(DeferredShadowDistance, TheNearestDepthOfTheBoundsDecides)
{
    const Vector3f forward = AbsoluteViewForward(Matrix4x4f::identity);
    EXPECT_EQ(forward, Vector3f(0.0f, 0.0f, 1.0f));
    const struct
    {
        float distance;
        Vector3f extent;
        bool within;
    } cases[] = {
        {10.0f, Vector3f(1, 1, 1), true},     // in front, well inside
        {50.0f, Vector3f(1, 1, 1), true},     // its near side touches the distance
        {52.0f, Vector3f(1, 1, 1), false},    // wholly beyond
        {52.0f, Vector3f(1, 1, 3), true},     // long enough along the view to reach back
        {52.0f, Vector3f(5, 5, 1), false},    // wide sideways does not count
        {-5.0f, Vector3f(1, 1, 1), true},     // behind the camera
    };
    for (const auto& c : cases)
    {
        RenderObjectEntry entry = {};
        entry.negatedViewDepth = c.distance;
        EXPECT_EQ(IsWithinShadowDistance(entry, c.extent, forward, 49.0f), c.within) << c.distance << ", " << c.extent.z;
    }
}
}  // namespace
