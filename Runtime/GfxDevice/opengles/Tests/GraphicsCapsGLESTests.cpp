// Capability detection on the fake GL: level resolution, the GPU workarounds
// by renderer and vendor string, and "force-clamped".

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/Tests/GLESTestSupport.h"

namespace
{
// What the fake driver reports about itself. The defaults describe version 3.0 without extensions,
// so a test sets only the values its workaround or limit depends on.
struct Driver
{
    std::string renderer = "Fenra Fake GPU";
    std::string vendor = "Fenra";
    std::vector<std::string> extensions;
    int major = 3;
    int minor = 0;
};

// The record the detection fills for a driver at a requested level, with the level it resolves.
int Detect(const Driver& driver, int level, FakeGL& gl, GLESApi& api)
{
    // Only the strings, the extensions and the two version numbers are overwritten. Limits and the
    // version string that a test put into gl beforehand therefore reach the detection unchanged.
    gl.renderer = driver.renderer;
    gl.vendor = driver.vendor;
    gl.extensions = driver.extensions;
    gl.integers[GL_MAJOR_VERSION] = driver.major;
    gl.integers[GL_MINOR_VERSION] = driver.minor;
    return InitOnFakeGL(api, level);
}

// The record is global and describes the latest detection, so a test has to check it before it
// calls Detect again.
const GraphicsCaps& Caps()
{
    return GetGraphicsCaps();
}

// Texture format numbers, used as indices into formatUsage. Each entry is a set of usage bits, and
// 0 means the format can't be used at all.
constexpr int kSRGBDXT1 = 93, kR16F = 45, kRG16F = 46, kEAC = 118, kASTC = 128, kRGBA16F = 48;
} // namespace

TEST(GraphicsCapsGLES, LevelResolution)
{
    struct Case
    {
        int requested, major, minor, resolved;
    } cases[] = {{kGfxLevelCore45, 4, 1, kGfxLevelCore41}, {kGfxLevelCore45, 3, 2, kGfxLevelCore32},
                 {kGfxLevelCore45, 3, 3, kGfxLevelCore33}, {kGfxLevelES31, 3, 0, kGfxLevelES3},
                 {kGfxLevelES31AEP, 3, 2, kGfxLevelES31AEP}, {kGfxLevelES3, 2, 0, kGfxLevelES2},
                 {kGfxLevelES3, 3, 2, kGfxLevelES3}};
    for (const Case& c : cases)
    {
        FakeGL gl;
        GLESApi api;
        Driver driver;
        driver.major = c.major;
        driver.minor = c.minor;
        EXPECT_EQ(Detect(driver, c.requested, gl, api), c.resolved) << c.requested << " on " << c.major << "." << c.minor;
        EXPECT_EQ(Caps().gles.glesLevel, c.resolved);
    }

    // The default driver reports 3.0, so a major version of 2 can only have come from the
    // requested level.
    FakeGL gl;
    GLESApi api;
    Detect(Driver(), kGfxLevelES2, gl, api);
    EXPECT_EQ(Caps().gles.glMajorVersion, 2) << "level 1 never reads the version numbers";
    EXPECT_TRUE(Caps().isES2Level);
}

// The detail is whatever follows the version number of an ES string. A string that already starts
// with "OpenGL" is kept, and a bare "4.1 Vendor" gets that prefix and has "n/a" as its detail.
TEST(GraphicsCapsGLES, VersionStringParts)
{
    FakeGL gl;
    gl.version = "OpenGL ES 3.2 Mesa 22.3.6";
    GLESApi api;
    Detect(Driver(), kGfxLevelES3, gl, api);
    EXPECT_EQ(Caps().gles.glesMajorVersion, 3);
    EXPECT_EQ(Caps().driverVersionDetail, "Mesa 22.3.6");
    EXPECT_EQ(Caps().fixedVersionString, "OpenGL ES 3.2 Mesa 22.3.6");

    // Detect doesn't touch gl.version, so the same fake can be given a second string and detected
    // again with a new GLESApi.
    gl.version = "4.1 Vendor";
    GLESApi desktop;
    Detect(Driver(), kGfxLevelES3, gl, desktop);
    EXPECT_EQ(Caps().fixedVersionString, "OpenGL 4.1 Vendor");
    EXPECT_EQ(Caps().driverVersionDetail, "n/a");
}

TEST(GraphicsCapsGLES, WorkaroundsByRendererString)
{
    FakeGL gl;
    {
        GLESApi api;
        // The extension would make half-float targets renderable, but on this GPU the one- and
        // two-channel formats lose the render bit and only the four-channel one keeps it.
        Driver adreno3;
        adreno3.renderer = "Adreno (TM) 330";
        adreno3.extensions = {"GL_EXT_color_buffer_float"};
        Detect(adreno3, kGfxLevelES3, gl, api);
        EXPECT_EQ(Caps().formatUsage[kR16F] & kFormatUsageRender, 0u);
        EXPECT_EQ(Caps().formatUsage[kRG16F] & kFormatUsageRender, 0u);
        EXPECT_NE(Caps().formatUsage[kRGBA16F] & kFormatUsageRender, 0u);
        EXPECT_TRUE(Caps().gles.isAdreno);
        EXPECT_FALSE(Caps().gles.isAdrenoModern);
    }
    {
        GLESApi api;
        // The newer family keeps R16F rendering. Its timer query is turned off even though the
        // driver lists the extension.
        Driver adreno5;
        adreno5.renderer = "Adreno (TM) 540";
        adreno5.extensions = {"GL_EXT_color_buffer_float", "GL_EXT_disjoint_timer_query"};
        Detect(adreno5, kGfxLevelES3, gl, api);
        EXPECT_NE(Caps().formatUsage[kR16F] & kFormatUsageRender, 0u);
        EXPECT_TRUE(Caps().gles.isAdrenoModern);
        EXPECT_FALSE(Caps().gles.hasDisjointTimerQuery);
    }
    // Each row names one flag through a pointer to member, so a single loop can check different
    // fields. The four Radeon HD rows share vendor and level, which leaves the model in the
    // renderer string to decide: 2600, 3870 and 4850 lose texture swizzle and 5850 keeps it. The
    // Mali-400 rows differ only in level, as the legacy flag depends on ES 2 as well as on the
    // name.
    struct Case
    {
        const char* renderer;
        const char* vendor;
        int level;
        bool GraphicsCapsGLES::*flag;
        bool expected;
    } cases[] = {
        {"ATI Radeon HD 2600", "ATI", kGfxLevelES3, &GraphicsCapsGLES::hasTextureSwizzle, false},
        {"ATI Radeon HD 3870", "ATI", kGfxLevelES3, &GraphicsCapsGLES::hasTextureSwizzle, false},
        {"AMD Radeon HD 4850", "ATI", kGfxLevelES3, &GraphicsCapsGLES::hasTextureSwizzle, false},
        {"AMD Radeon HD 5850", "ATI", kGfxLevelES3, &GraphicsCapsGLES::hasTextureSwizzle, true},
        {"Mali-T880", "ARM", kGfxLevelES3, &GraphicsCapsGLES::useOwnBufferTarget, true},
        {"Mali-T880", "ARM", kGfxLevelES3, &GraphicsCapsGLES::isPowerVROrMali, true},
        {"NVIDIA Tegra", "NVIDIA", kGfxLevelES3, &GraphicsCapsGLES::hasDisjointTimerQuery, false},
        {"PowerVR Rogue", "Imagination", kGfxLevelES3, &GraphicsCapsGLES::hasDisjointTimerQuery, true},
        {"Mali-400 MP", "ARM", kGfxLevelES2, &GraphicsCapsGLES::isLegacyES2GPU, true},
        {"Mali-400 MP", "ARM", kGfxLevelES3, &GraphicsCapsGLES::isLegacyES2GPU, false},
        {"PowerVR SGX 543", "Imagination", kGfxLevelES2, &GraphicsCapsGLES::isLegacyES2GPU, true},
        {"Intel HD Graphics", "Intel", kGfxLevelCore41, &GraphicsCapsGLES::hasES2Compatibility, false},
        {"Intel HD Graphics", "Intel", kGfxLevelCore41, &GraphicsCapsGLES::lacksES2Compatibility, true},
        {"AMD Radeon Pro", "AMD", kGfxLevelCore41, &GraphicsCapsGLES::lacksES2Compatibility, true},
        {"GeForce", "NVIDIA", kGfxLevelCore41, &GraphicsCapsGLES::hasES2Compatibility, true},
    };
    for (const Case& c : cases)
    {
        GLESApi api;
        Driver driver;
        driver.renderer = c.renderer;
        driver.vendor = c.vendor;
        // Desktop rows ask for Core 4.1 and need a driver of at least that version, or the level
        // would be lowered before the workaround is looked at.
        driver.major = IsGfxLevelDesktop(c.level) ? 4 : 3;
        driver.minor = IsGfxLevelDesktop(c.level) ? 1 : 0;
        // Every row lists both extensions, so a flag that is false was turned off by the renderer,
        // the vendor or the level and not by a missing extension.
        driver.extensions = {"GL_EXT_disjoint_timer_query", "GL_ARB_ES2_compatibility"};
        Detect(driver, c.level, gl, api);
        EXPECT_EQ(Caps().gles.*(c.flag), c.expected) << c.renderer << " at level " << c.level;
    }
}

TEST(GraphicsCapsGLES, VendorAndFamilyWorkarounds)
{
    FakeGL gl;
    {
        GLESApi api;
        // Array textures are withdrawn although the level is ES 3, and the slice limit drops to 1
        // to match. The draw framebuffer target also differs from that of the default driver in
        // the next block.
        Driver vivante;
        vivante.renderer = "GC2000 core";
        vivante.vendor = "Vivante Corporation";
        Detect(vivante, kGfxLevelES3, gl, api);
        EXPECT_EQ(Caps().shaderCaps & kGfxCaps2DArrays, 0u);
        EXPECT_EQ(Caps().maxTextureArraySlices, 1);
        EXPECT_EQ(Caps().gles.drawFramebufferTarget, GLenum(GL_DRAW_FRAMEBUFFER));
    }
    {
        // The default driver on the same fake is the control: it shows that the values above come
        // from the Vivante strings and not from the level.
        GLESApi api;
        Detect(Driver(), kGfxLevelES3, gl, api);
        EXPECT_NE(Caps().shaderCaps & kGfxCaps2DArrays, 0u);
        EXPECT_EQ(Caps().gles.drawFramebufferTarget, GLenum(GL_FRAMEBUFFER));
        EXPECT_NE(Caps().formatUsage[kEAC], 0u);
    }
    {
        GLESApi api;
        // The vendor string stays at its default, so the renderer string alone has to trigger
        // this.
        Driver amd;
        amd.renderer = "AMD Radeon R9";
        Detect(amd, kGfxLevelES3, gl, api);
        EXPECT_EQ(Caps().formatUsage[kEAC], 0u) << "AMD drivers lose ETC2 and EAC";
    }
    {
        GLESApi api;
        // Only the plain S3TC extension is listed, without one for sRGB. The copy below changes
        // nothing but the renderer name, and then loses the sRGB format while the entry after it
        // stays usable.
        Driver intel;
        intel.renderer = "Intel HD Graphics 620";
        intel.extensions = {"GL_EXT_texture_compression_s3tc"};
        Detect(intel, kGfxLevelES3, gl, api);
        EXPECT_EQ(Caps().formatUsage[kSRGBDXT1], kFormatUsageSample) << "Intel counts as sRGB-S3TC capable";
        Driver other = intel;
        other.renderer = "Fenra Fake GPU";
        GLESApi otherApi;
        Detect(other, kGfxLevelES3, gl, otherApi);
        EXPECT_EQ(Caps().formatUsage[kSRGBDXT1], 0u);
        EXPECT_EQ(Caps().formatUsage[kSRGBDXT1 + 1], kFormatUsageSample);
    }
    {
        GLESApi api;
        Driver videoCore;
        videoCore.renderer = "VideoCore IV HW";
        videoCore.extensions = {"GL_OES_texture_npot"};
        Detect(videoCore, kGfxLevelES2, gl, api);
        EXPECT_EQ(Caps().npotSupport, 1);
        EXPECT_TRUE(Caps().gles.isLegacyES2GPU);
    }
}

// Large driver values are cut to what the device can track: 16 attachments become 8, 96 texture
// units become 32 and 32 vertex attributes become 15. A reported 0 attachments is raised to 1, so
// there is at least one render target.
TEST(GraphicsCapsGLES, LimitsAreClamped)
{
    FakeGL gl;
    gl.integers[GL_MAX_COLOR_ATTACHMENTS] = 16;
    gl.integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 96;
    gl.integers[GL_MAX_VERTEX_ATTRIBS] = 32;
    GLESApi api;
    Detect(Driver(), kGfxLevelES3, gl, api);
    EXPECT_EQ(Caps().maxMRTs, 8);
    EXPECT_NE(Caps().shaderCaps & kGfxCapsEightRenderTargets, 0u);
    EXPECT_EQ(Caps().maxTextureUnits, 32);
    EXPECT_EQ(Caps().maxVertexAttributes, 15);

    gl.integers[GL_MAX_COLOR_ATTACHMENTS] = 0;
    GLESApi none;
    Detect(Driver(), kGfxLevelES3, gl, none);
    EXPECT_EQ(Caps().maxMRTs, 1);
}

// Clamping removes what extensions add and keeps what ES 3 itself promises: several render
// targets, sRGB, 32-bit indices and instancing.
TEST(GraphicsCapsGLES, ForceClampedKeepsTheLevelsGuarantees)
{
    Driver driver;
    driver.extensions = {"GL_KHR_texture_compression_astc_ldr", "GL_EXT_color_buffer_float",
                         "GL_IMG_texture_compression_pvrtc"};
    {
        // Without the switch the same driver has these formats, so the zeros further down are the
        // work of the switch.
        FakeGL gl;
        GLESApi api;
        Detect(driver, kGfxLevelES3, gl, api);
        EXPECT_NE(Caps().formatUsage[kASTC], 0u);
        EXPECT_NE(Caps().formatUsage[kR16F] & kFormatUsageRender, 0u);
    }
    // The argument has to be in place before Detect runs, and it stays until the end of the test.
    // That is why the unclamped run comes first.
    ScopedCommandLine arguments({"-force-clamped"});
    FakeGL gl;
    GLESApi api;
    Detect(driver, kGfxLevelES3, gl, api);
    EXPECT_TRUE(Caps().gles.forceClamped);
    EXPECT_TRUE(Caps().gles.hasMRT);
    EXPECT_TRUE(Caps().hasSRGB);
    EXPECT_TRUE(Caps().has32BitIndices);
    EXPECT_NE(Caps().shaderCaps & kGfxCapsInstancing, 0u);
    EXPECT_EQ(Caps().formatUsage[kASTC], 0u);
    EXPECT_EQ(Caps().formatUsage[107 + 1], 0u) << "PVRTC";
    EXPECT_EQ(Caps().formatUsage[kR16F] & kFormatUsageRender, 0u);
    EXPECT_EQ(Caps().formatUsage[kRGBA16F] & kFormatUsageRender, 0u);
}

TEST(GraphicsCapsGLES, DynamicGeometryCapabilities)
{
    FakeGL gl;
    GLESApi api;
    Detect(Driver(), kGfxLevelES3, gl, api);
    EXPECT_TRUE(Caps().gles.useSharedDynamicBuffers) << "ES 3 maps buffer ranges";
    EXPECT_FALSE(Caps().hasNativeQuads);
    // 0x86 is 0x80 + 0x04 + 0x02, so bits 1, 2 and 7 are set, one for each of the three channels.
    EXPECT_EQ(Caps().defaultChannelMask, 0x86u) << "normal, colour and tangent";

    Driver es2;
    es2.major = 2;
    FakeGL gl2;
    GLESApi api2;
    Detect(es2, kGfxLevelES2, gl2, api2);
    EXPECT_FALSE(Caps().gles.useSharedDynamicBuffers) << "no range mapping without GL_EXT_map_buffer_range";
    // The driver is otherwise the same as before, so the extension alone switches the shared
    // buffers on.
    es2.extensions = {"GL_EXT_map_buffer_range"};
    FakeGL mapped;
    GLESApi api3;
    Detect(es2, kGfxLevelES2, mapped, api3);
    EXPECT_TRUE(Caps().gles.useSharedDynamicBuffers);
}

// The ES 2 half still uses a driver that reports 3.0. Linear rendering and min/max blending are
// missing there because the capabilities follow the resolved level, not the driver's version.
TEST(GraphicsCapsGLES, WhatTheShaderSystemReads)
{
    {
        FakeGL gl;
        GLESApi api;
        gl.integers[GL_MAX_COLOR_ATTACHMENTS] = 4;
        Detect(Driver(), kGfxLevelES3, gl, api);
        EXPECT_TRUE(Caps().hasLinearRendering);
        EXPECT_TRUE(Caps().hasBlendMinMax);
        EXPECT_FALSE(Caps().hasBlendLogicOps);
        EXPECT_TRUE(Caps().hasDeferredCondition) << "four render targets";
    }
    FakeGL gl;
    GLESApi api;
    Detect(Driver(), kGfxLevelES2, gl, api);
    EXPECT_FALSE(Caps().hasLinearRendering);
    EXPECT_FALSE(Caps().hasBlendMinMax) << "no GL_EXT_blend_minmax";
    EXPECT_FALSE(Caps().hasDeferredCondition);
}
