/*
 * Checks how device facts, such as the name, system version and feature families, are turned into
 * GraphicsCaps. The tests fill a MetalDeviceFacts by hand and pass it to InitGraphicsCapsMetal, so
 * they need no Metal device. System versions are single numbers, major * 10000 + minor * 100 +
 * patch, and the last test checks how a release string becomes one.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GraphicsCapsMetalDetection.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Describes a device with all three families unless told otherwise. In the sample mask, bit n
// stands for n samples, so 1 and 4 samples are supported; the memory is 6000 MB in bytes.
MetalDeviceFacts Facts(const char* name, int osVersion, bool family2 = true, bool family3 = true, bool family3v2 = true)
{
    MetalDeviceFacts facts;
    facts.name = name;
    facts.osVersion = osVersion;
    facts.family2 = family2;
    facts.family3 = family3;
    facts.family3v2 = family3v2;
    facts.sampleCountMask = (1u << 1) | (1u << 4);
    facts.physicalMemoryBytes = uint64_t(6000) << 20;
    return facts;
}
}

TEST(GraphicsCapsMetal, VendorAndSystemVersionRows)
{
    struct Case
    {
        const char* name;
        int osVersion;
        bool has32BitIndices;
        bool memoryless;
        bool isAMD;
        bool swapStencilFaces;
    };
    // The rows sit on both sides of limits. Intel gains 32-bit indices between 10.13.3 and
    // 10.13.4, while llvmpipe has them even at 80099, so that limit depends on the name. The
    // spelling "aMd" requires a match that ignores case.
    const Case cases[] = {
        {"Intel Iris", 101303, false, true, false, false},
        {"Intel Iris", 101304, true, true, false, false},
        {"Radeon aMd Pro", 99999, true, false, true, false},
        {"llvmpipe", 100000, true, true, false, false},
        {"llvmpipe", 80099, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        InitGraphicsCapsMetal(caps, Facts(c.name, c.osVersion));
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.osVersion));
        EXPECT_EQ(caps.has32BitIndices, c.has32BitIndices);
        EXPECT_EQ(caps.hasMemorylessRenderTextures, c.memoryless);
        EXPECT_EQ(caps.metal.isAMD, c.isAMD);
        EXPECT_EQ(caps.metal.swapStencilFaces, c.swapStencilFaces);
    }
}

TEST(GraphicsCapsMetal, FamiliesGateTargetsFormatsAndMetalBits)
{
    // Both devices have the same name and version, so any difference between them comes from the
    // families.
    GraphicsCaps full;
    InitGraphicsCapsMetal(full, Facts("gpu", 120000));
    EXPECT_EQ(full.maxMRTs, 8);
    EXPECT_EQ(full.shaderCaps, 0xCFF7u | 0x200000u);
    EXPECT_TRUE(full.supportsTextureFormat[48]);
    EXPECT_TRUE(full.supportsRenderTextureFormat[26]);
    EXPECT_TRUE(full.metal.storeAndResolve);
    EXPECT_FALSE(full.metal.belowFamily3);
    EXPECT_TRUE(full.supportsWideColor);
    EXPECT_TRUE(full.hasMemorylessMSAA);

    GraphicsCaps small;
    InitGraphicsCapsMetal(small, Facts("gpu", 120000, false, false, false));
    EXPECT_EQ(small.maxMRTs, 4);
    EXPECT_EQ(small.shaderCaps & 0x200000u, 0u);
    for (int format = 48; format <= 59; ++format)
        EXPECT_FALSE(small.supportsTextureFormat[format]) << format;
    EXPECT_FALSE(small.supportsRenderTextureFormat[26]);
    EXPECT_TRUE(small.metal.belowFamily3);
    EXPECT_FALSE(small.metal.depthResolve);
    EXPECT_FALSE(small.hasMemorylessMSAA);
}

TEST(GraphicsCapsMetal, FixedValuesAndTables)
{
    GraphicsCaps caps;
    LogCapture log("Initializing Metal device caps");
    // Version 60100 is 6.1.0.
    InitGraphicsCapsMetal(caps, Facts("llvmpipe (LLVM)", 60100));
    EXPECT_TRUE(log.HasMessage("Initializing Metal device caps: llvmpipe (LLVM)"));
    EXPECT_EQ(std::string(caps.rendererString.c_str()), "llvmpipe (LLVM)");
    EXPECT_EQ(std::string(caps.vendorString.c_str()), "Apple");
    EXPECT_EQ(std::string(caps.versionString.c_str()), "Metal");
    EXPECT_TRUE(caps.usesReverseZ);
    EXPECT_EQ(caps.maxTextureUnits, 31);
    EXPECT_EQ(caps.maxConstantBufferSize, 65536);
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxTextureArraySlices, 2048);
    EXPECT_EQ(caps.copyTextureSupport, 31);
    EXPECT_EQ(caps.npotSupport, 2);
    EXPECT_TRUE(caps.hasNativeRenderPass);
    EXPECT_TRUE(caps.hasNativeShadowMaps);
    EXPECT_TRUE(caps.hasShadowCompare);
    // A quarter of 6000 MB, rounded up to a power of two.
    EXPECT_EQ(caps.videoMemoryMB, 2048);
    EXPECT_EQ(caps.vertexFormatComponents[0], 15);
    EXPECT_EQ(caps.vertexFormatComponents[5], 14);
    EXPECT_EQ(caps.vertexFormatComponents[12], 15);
    EXPECT_FALSE(caps.supportsTextureFormat[10]);
    EXPECT_TRUE(caps.supportsTextureFormat[62]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[7]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[20]);
    EXPECT_EQ(caps.renderTextureSampleCounts[3], (1u << 1) | (1u << 4));
    EXPECT_EQ(caps.depthSampleCounts[2], (1u << 1) | (1u << 4));
}

TEST(GraphicsCapsMetal, SystemVersionNumberFromRelease)
{
    // Reading stops at the first dash: 6 * 10000 + 1 * 100 + 0 = 60100.
    EXPECT_EQ(OSVersionNumberFromRelease("6.1.0-13-amd64"), 60100);
    EXPECT_EQ(OSVersionNumberFromRelease("10.13.3"), 101303);
    // Missing minor and patch parts count as 0, and an empty or null release gives 0 as a whole.
    EXPECT_EQ(OSVersionNumberFromRelease("5"), 50000);
    EXPECT_EQ(OSVersionNumberFromRelease(""), 0);
    EXPECT_EQ(OSVersionNumberFromRelease(nullptr), 0);
}
