/*
 * Checks the decisions that GraphicsCaps derives from its own fields: whether a GPU is accepted,
 * whether deferred rendering is possible and which format stands in for an unsupported one. Each
 * test fills a local GraphicsCaps by hand, so no real device is needed. Two things outside the
 * object still matter: the GPU check depends on the project's colour space, which ScopedColorSpace
 * sets for a scope, and the deferred update calls a global callback, which a test must unregister
 * again.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Tests/ScopedColorSpace.h"

namespace
{
// Linear rendering is on by default so that the version checks alone decide the result. The
// renderer string is the one quoted in the expected messages.
GraphicsCaps MakeCaps(int level, int major, int minor)
{
    GraphicsCaps caps;
    caps.rendererString = "TestGPU";
    caps.hasLinearRendering = true;
    caps.gles.glesLevel = level;
    caps.gles.glMajorVersion = major;
    caps.gles.glMinorVersion = minor;
    return caps;
}

TEST(GraphicsCapsGPUCheck, DriverVersionsPerLevelAndRenderer)
{
    // Fixes the colour space, because a linear project adds a requirement of its own to the check.
    ScopedColorSpace gamma(kGammaColorSpace);
    struct Case
    {
        int renderer, level, major, minor;
        const char* result;
    };
    // An empty result means accepted. The level selects the version needed: on OpenGL ES 3 level 2
    // asks for 3.0 and level 4 for 3.1, so 3.0 passes the first and fails the second. Major counts
    // before minor, so 1.9 is below 2.0. Level 7 accepts even version 0.0, and Metal and the null
    // renderer do not look at the version.
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 2, 2, 0, "OpenGL ES 3.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 2.0"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (TestGPU) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 3, 3, 1, ""},
        {kGfxRendererOpenGLES3x, 4, 3, 0, "OpenGL ES 3.1 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererOpenGLES20, 1, 1, 9, "OpenGL ES 2.0 is required. Your GPU (TestGPU) or OpenGL ES drivers only supports OpenGL 1.9"},
        {kGfxRendererOpenGLES3x, 7, 0, 0, ""},
        {kGfxRendererOpenGLCore, 5, 3, 1, "OpenGL 3.2 is required. Your GPU (TestGPU) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, 5, 3, 2, ""},
        {kGfxRendererMetal, 0, 0, 0, ""},
        {kGfxRendererNull, 0, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        const GraphicsCaps caps = MakeCaps(c.level, c.major, c.minor);
        EXPECT_EQ(std::string(caps.CheckGPUSupported(c.renderer).c_str()), c.result)
            << c.renderer << " level " << c.level << " " << c.major << "." << c.minor;
    }
}

TEST(GraphicsCapsGPUCheck, LinearRenderingIsRequiredOnlyInALinearProjectWithARealDevice)
{
    // Level and version can stay 0, since neither Metal nor the null renderer checks them.
    GraphicsCaps caps = MakeCaps(0, 0, 0);
    caps.hasLinearRendering = false;
    {
        // The inner block ends the gamma setting before the linear one begins, so the two scopes
        // do not overlap.
        ScopedColorSpace gamma(kGammaColorSpace);
        EXPECT_TRUE(caps.CheckGPUSupported(kGfxRendererMetal).empty());
    }
    ScopedColorSpace linear(kLinearColorSpace);
    EXPECT_EQ(std::string(caps.CheckGPUSupported(kGfxRendererMetal).c_str()),
              "Your GPU (TestGPU) or driver doesn't support linear rendering");
    EXPECT_TRUE(caps.CheckGPUSupported(kGfxRendererNull).empty());
    caps.hasLinearRendering = true;
    EXPECT_TRUE(caps.CheckGPUSupported(kGfxRendererMetal).empty());
}

// The callback is registered as a plain function without any state, so the count has to live
// outside the test.
int s_CapsSetUpCalls = 0;
void CountCapsSetUp()
{
    ++s_CapsSetUpCalls;
}

TEST(GraphicsCapsDeferred, MemoryRenderTargetsAndTheDeviceConditions)
{
    GlobalCallbacks::Get().graphicsCapsSetUp.Register(&CountCapsSetUp);
    struct Case
    {
        int memoryMB, renderTargets, renderer;
        bool conditions, metalCondition, memory, deferred;
    };
    // Memory of 450 MB is enough and 449 is not, while 0 passes as well. Four render targets are
    // needed: three leave the memory flag set but refuse deferred. Without the general conditions
    // both flags are false. Metal also needs its own condition, which the last two rows switch.
    const Case cases[] = {
        {450, 4, kGfxRendererOpenGLES3x, true, false, true, true},
        {449, 4, kGfxRendererOpenGLES3x, true, false, false, false},
        {0, 4, kGfxRendererOpenGLES3x, true, false, true, true},
        {450, 3, kGfxRendererOpenGLES3x, true, false, true, false},
        {450, 4, kGfxRendererOpenGLES3x, false, false, false, false},
        {450, 4, kGfxRendererMetal, true, false, true, false},
        {450, 4, kGfxRendererMetal, true, true, true, true},
    };
    s_CapsSetUpCalls = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.memoryMB);
        GraphicsCaps caps;
        caps.shaderCaps |= kGfxCapsDeferredCondition;
        caps.hasDeferredCondition = c.conditions;
        caps.hasMetalDeferredCondition = c.metalCondition;
        caps.maxMRTs = c.renderTargets;
        caps.UpdateDeferredSupport(c.memoryMB, c.renderer);
        EXPECT_EQ(caps.hasDeferredMemory, c.memory);
        EXPECT_EQ(caps.hasDeferred, c.deferred);
    }
    // Seven cases give seven calls, so the callback runs once per update, also when deferred is
    // refused.
    EXPECT_EQ(s_CapsSetUpCalls, 7);
    // Left registered, the function would go on being called for updates made by later tests.
    GlobalCallbacks::Get().graphicsCapsSetUp.Unregister(&CountCapsSetUp);
}

TEST(GraphicsCapsFormats, UsageFollowsTheFallbackChainInModeOne)
{
    GraphicsCaps caps;
    // Searches for the first format that has a fallback, so the test does not depend on a
    // particular entry of the format table.
    uint32_t format = 1;
    while (format < kGfxFormatCount && GetGfxFormatDesc(format).fallbackFormat == kGfxFormatNone)
        ++format;
    ASSERT_LT(format, uint32_t(kGfxFormatCount));
    const uint32_t fallback = GetGfxFormatDesc(format).fallbackFormat;
    // Only the fallback supports usage 1; the mask of the format itself stays empty. A lookup for
    // the format must therefore move one step along the chain, and usage 2 finds nothing anywhere.
    caps.formatUsage[fallback] = 1u << 1;
    EXPECT_EQ(caps.FindFormatWithUsage(format, 1), fallback);
    EXPECT_EQ(caps.FindTextureUploadFormat(format), fallback);
    EXPECT_EQ(caps.FindFormatWithUsage(format, 2), kGfxFormatNone);
    EXPECT_EQ(caps.FindFormatWithUsage(kGfxFormatNone, 1), kGfxFormatNone);
    // Mode 0 looks at the format alone and fails, mode 1 follows the fallback and succeeds.
    EXPECT_FALSE(caps.IsFormatUsage1Supported(format, 0));
    EXPECT_TRUE(caps.IsFormatUsage1Supported(format, 1));
    EXPECT_TRUE(caps.IsFormatUsage1Supported(fallback, 0));
    // Sample counts share the mask with the usages. The argument 2 is not the number of samples
    // but selects the bit for 4 of them; the bit for 3 is not set.
    caps.formatUsage[format] = 1u << 6;
    EXPECT_TRUE(caps.IsFormatSampleCountSupported(format, 2, 0)) << "4 samples: bit 6";
    EXPECT_FALSE(caps.IsFormatSampleCountSupported(format, 3, 0));
    // An id beyond the known formats gives none, as an unsupported format does.
    EXPECT_EQ(caps.FindFormatWithUsage(kGraphicsFormatCount + 3, 1), kGfxFormatNone);
}

TEST(GraphicsCapsStrings, ClearingEmptiesTheFiveStrings)
{
    GraphicsCaps caps;
    // Every string gets some text first, otherwise a string that was never cleared would pass the
    // check too.
    caps.rendererString = "a";
    caps.vendorString = "b";
    caps.versionString = "c";
    caps.fixedVersionString = "d";
    caps.driverVersionDetail = "e";
    caps.ClearStrings();
    EXPECT_TRUE(caps.rendererString.empty() && caps.vendorString.empty() && caps.versionString.empty() &&
                caps.fixedVersionString.empty() && caps.driverVersionDetail.empty());
}
} // namespace
