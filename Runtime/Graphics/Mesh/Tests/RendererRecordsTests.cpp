// The renderer type table and the renderer flag word.

#include <gtest/gtest.h>

#include "Runtime/Graphics/Mesh/RendererFlags.h"
#include "Runtime/Graphics/Mesh/RendererTypes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The body is empty because the tests only compare this function's address; nothing here calls it.
void FlattenNothing(RenderNodeQueuePrepareThreadContext&) {}
} // namespace

TEST(RendererTypes, NamesCallbackRowsAndCullingLists)
{
    EXPECT_STREQ(GetRendererTypeName(kRendererMesh), "MeshRenderer");
    EXPECT_STREQ(GetRendererTypeName(kRendererIntermediate), "IntermediateRenderer");
    // A type number without a name reads as "Unknown" rather than null, so the result can go
    // straight into a string.
    EXPECT_STREQ(GetRendererTypeName(14), "Unknown");

    // 15 is the last row of the table, and a null job callback is accepted beside a real
    // main-thread one.
    EXPECT_TRUE(RegisterRendererTypeCallbacks(15, &FlattenNothing, nullptr));
    EXPECT_EQ(GetRendererTypeCallbacks(15).mainThreadFlatten, &FlattenNothing);
    LogCapture log;
    // 16 is one past the end: registration is refused with a message, and reading that row gives
    // null callbacks.
    EXPECT_FALSE(RegisterRendererTypeCallbacks(16, &FlattenNothing, &FlattenNothing));
    EXPECT_TRUE(log.HasMessage("Renderer type 16 is outside the callback table (0 to 15)"));
    EXPECT_EQ(GetRendererTypeCallbacks(16).jobFlatten, nullptr);
    // The table outlives the test, so row 15 is emptied again for whatever runs next.
    RegisterRendererTypeCallbacks(15, nullptr, nullptr);

    EXPECT_EQ(GetRendererCullingCallbacks(kRendererTrail), &GlobalCallbacks::Get().rendererCullingFinished[6]);
    EXPECT_EQ(GetRendererCullingCallbacks(12), nullptr);
}

TEST(RendererFlags, DefaultsAndFieldsKeepTheirBits)
{
    const RendererFlags base = BaseRendererDefaultFlags(kRendererSkinnedMesh);
    EXPECT_EQ(base.word, 0x0542);
    EXPECT_EQ(base.byte, 4) << "dynamic occludee only";
    const RendererFlags renderer = RendererDefaultFlags(kRendererSprite);
    EXPECT_EQ(renderer.GetRendererType(), kRendererSprite);
    EXPECT_EQ(renderer.GetReflectionProbeUsage(), 1);
    EXPECT_EQ(renderer.GetLightProbeUsage(), 1);
    // 5 is the dynamic occludee value 4 plus a light probe usage of 1.
    EXPECT_EQ(renderer.byte, 5);

    RendererFlags flags = renderer;
    flags.SetCastShadows(3);
    flags.SetMotionVectors(2);
    // 7 is binary 111 and the field holds two bits, so 3 is read back.
    flags.SetLightProbeUsage(7);
    flags.Set(kRendererFlagVisible, true);
    EXPECT_EQ(flags.GetCastShadows(), 3);
    EXPECT_EQ(flags.GetMotionVectors(), 2);
    EXPECT_EQ(flags.GetLightProbeUsage(), 3) << "two bits";
    EXPECT_TRUE(flags.Has(kRendererFlagDynamicOccludee)) << "the byte's other bits stay";
    EXPECT_EQ(flags.GetBits() & kRendererFlagTypeMask, uint32_t(kRendererSprite));
    EXPECT_EQ(flags.GetBits() & ~kRendererFlagAllBits, 0u);
}
