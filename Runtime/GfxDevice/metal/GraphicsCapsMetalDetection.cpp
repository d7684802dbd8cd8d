/*
 * Works out what the graphics device can do in two steps, so that the decisions depend on plain
 * data. ReadMetalDeviceFacts queries the device and the host and gathers the answers in a
 * MetalDeviceFacts; InitGraphicsCapsMetal then fills the GraphicsCaps record from those facts
 * without touching the device. Some capabilities are fixed values, while others depend on the GPU
 * family, the vendor found in the device name or the system version. Several table entries are not
 * written, so the record must arrive with its defaults in place.
 */
#include "Runtime/GfxDevice/metal/GraphicsCapsMetalDetection.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "Platform/Host/HostFacts.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Only the text is lowered, so the word must be given in lower case. The lambda takes unsigned
// char because tolower is undefined for negative values other than EOF.
bool ContainsIgnoringCase(const std::string& text, const char* word)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

// A quarter of the physical memory in MB, rounded up to a power of two.
int32_t VideoMemoryMB(uint64_t physicalMemoryBytes)
{
    // With 6144 MB the quarter is 1536 and the result 2048; with 16384 MB the quarter is 4096,
    // already a power of two, and stays. Below 4 MB the quarter is 0 and so is the result.
    const uint64_t quarter = physicalMemoryBytes / (1024 * 1024) / 4;
    uint64_t power = 1;
    // The bound of 2^30 ends the loop for huge sizes and keeps the result within int32_t.
    while (power < quarter && power < (uint64_t(1) << 30))
        power <<= 1;
    return quarter == 0 ? 0 : static_cast<int32_t>(power);
}

// Ranges include both ends and are cut off at count. Formats outside them keep their value, so
// calls can be layered and the later one wins.
void SetFormats(bool* table, int count, std::initializer_list<std::pair<int, int>> ranges, bool value)
{
    for (auto [first, last] : ranges)
        for (int format = first; format <= last && format < count; ++format)
            table[format] = value;
}
}

int OSVersionNumberFromRelease(const char* release)
{
    if (release == nullptr)
        return 0;
    int parts[3] = {};
    const char* cursor = release;
    for (int& part : parts)
    {
        // strtol would accept leading spaces or a sign, so a digit is required first. Parts not
        // reached stay 0: "5.15" gives 51500, and a text that starts with a letter gives 0.
        if (!std::isdigit(static_cast<unsigned char>(*cursor)))
            break;
        char* end = nullptr;
        // Capping each part at 99 keeps it within its two decimal digits, so a large patch number
        // cannot spill into the minor version.
        part = static_cast<int>(std::min(std::strtol(cursor, &end, 10), 99L));
        cursor = *end == '.' ? end + 1 : end;
    }
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

MetalDeviceFacts ReadMetalDeviceFacts(const MTLDevice& device)
{
    MetalDeviceFacts facts;
    facts.name = device.name();
    facts.family2 = device.supportsFeatureSet(MTLFeatureSet_GPUFamily2_v1);
    facts.family3 = device.supportsFeatureSet(MTLFeatureSet_GPUFamily3_v1);
    facts.family3v2 = device.supportsFeatureSet(MTLFeatureSet_GPUFamily3_v2);
    facts.osVersion = OSVersionNumberFromRelease(PlatformHost::GetHostSystemVersion());
    for (int count = 1; count <= 32; ++count)
        if (device.supportsTextureSampleCount(count))
            facts.sampleCountMask |= uint64_t(1) << count;
    // Vulkan's command buffers move a bound buffer's offset, and its images take views.
    facts.hasBufferOffsetRebind = true;
    facts.hasTextureViews = true;
    facts.physicalMemoryBytes = PlatformHost::GetHostPhysicalMemoryBytes();
    return facts;
}

void InitGraphicsCapsMetal(GraphicsCaps& caps, const MetalDeviceFacts& facts)
{
    char line[512];
    std::snprintf(line, sizeof(line), "Initializing Metal device caps: %s\n", facts.name.c_str());
    LogString(line);

    GraphicsCapsMetal& metal = caps.metal;
    // The vendor is known only by the name, so a name with none of these words leaves all four
    // flags false.
    metal.isAMD = ContainsIgnoringCase(facts.name, "amd");
    metal.isApple = ContainsIgnoringCase(facts.name, "apple");
    metal.isIntel = ContainsIgnoringCase(facts.name, "intel");
    metal.isNVIDIA = ContainsIgnoringCase(facts.name, "nvidia");

    caps.rendererString = facts.name.c_str();
    caps.vendorString = "Apple";
    caps.driverVersionDetail = "Metal";
    caps.fixedVersionString = caps.driverVersionDetail;
    caps.versionString = caps.fixedVersionString;

    const int os = facts.osVersion;
    // The eight-target flag and maxMRTs below both follow family2 and have to agree.
    caps.shaderCaps = 0xCFF7 | (facts.family2 ? static_cast<uint32_t>(kGfxCapsEightRenderTargets) : 0u);
    caps.newerDeviceGeneration = true;
    caps.videoMemoryMB = VideoMemoryMB(facts.physicalMemoryBytes);
    caps.depthEpsilon = 1.0f;
    caps.usesReverseZ = true;
    caps.usesMinusOneToOneClipDepth = false;
    caps.hasMotionVectors = true;
    // Render-texture projections flip y here, which turns the winding of a light's full-screen quad.
    caps.forcesCullOffForQuadLights = true;
    caps.biasesForwardObjectsDepth = false;
    caps.maxAnisotropy = 16;
    caps.maxTextureUnits = 31;
    caps.maxConstantBufferSize = 65536;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderbufferSize = 4096;
    // Render textures are limited as on the other devices (left at 0, none could be made).
    caps.maxRenderTextureSize = std::min(caps.maxTextureSize, caps.maxRenderbufferSize);
    caps.maxTextureArraySlices = 2048;
    caps.updatesTexturesThroughImage = true;
    caps.maxMRTs = facts.family2 ? 8 : 4;
    caps.maxRandomWriteTargets = 8;
    caps.hasAnisoFilter = caps.hasMipMaxLevel = caps.hasMSAA = caps.hasBlendPerMRT = true;
    // Versions compare as one number: 101303 is 10.13.3, so an Intel device gets 32-bit indices
    // from 10.13.4 on. An unreadable version is 0 and counts as the oldest system in this and the
    // later version tests.
    caps.has32BitIndices = !(metal.isIntel && os <= 101303);
    caps.hasTimerQuery = false;
    caps.hasMemorylessRenderTextures = os >= 100000;
    caps.hasMemorylessMSAA = os >= 100000 && facts.family3v2;

    // The calls build on each other: the first turns formats on, the second turns two ranges off,
    // and family 2 then adds 48 to 59. A format in none of the ranges, such as 23, keeps what the
    // record held.
    SetFormats(caps.supportsTextureFormat, kTextureFormatCount, {{1, 9}, {13, 22}, {30, 34}, {41, 47}, {62, 63}}, true);
    SetFormats(caps.supportsTextureFormat, kTextureFormatCount, {{10, 12}, {24, 27}}, false);
    if (facts.family2)
        SetFormats(caps.supportsTextureFormat, kTextureFormatCount, {{48, 59}}, true);
    SetFormats(caps.supportsRenderTextureFormat, kRenderTextureFormatCount, {{0, 6}, {8, 8}, {10, 19}, {22, 25}}, true);
    if (facts.family3v2)
        SetFormats(caps.supportsRenderTextureFormat, kRenderTextureFormatCount, {{26, 27}}, true);
    // Only these entries are cleared; the rest of the random-write table stays as the caller
    // passed it.
    for (int format : {11, 17, 18, 19, 24})
        caps.supportsRandomWriteFormat[format] = false;

    caps.hasMirrorOnce = false;
    caps.has3DTextures = true;
    caps.npotSupport = caps.npotSupportRT = 2;
    caps.hasSRGB = true;
    caps.supportsWideColor = facts.family3v2;
    caps.hasRenderTo3DTexture = true;
    caps.hasDepthTextures = caps.hasPackedDepthStencil = true;
    // Shadow maps are depth textures sampled with a depth comparison.
    caps.hasNativeShadowMaps = caps.hasShadowCompare = true;
    caps.vertexFormatComponents[0] = 15;
    for (int format = 1; format <= 10; ++format)
        caps.vertexFormatComponents[format] = 14;
    caps.vertexFormatComponents[11] = caps.vertexFormatComponents[12] = 15;
    caps.hasNativeRenderPass = true;
    caps.singlePassStereo = 0;
    caps.copyTextureSupport = 31;
    caps.isES2Level = false;

    // One mask serves colour, sRGB and depth targets alike, since the facts hold a single set of
    // sample counts.
    const uint64_t samples = facts.sampleCountMask;
    std::fill(std::begin(caps.renderTextureSampleCounts), std::end(caps.renderTextureSampleCounts), samples);
    std::fill(std::begin(caps.renderTextureSampleCountsSRGB), std::end(caps.renderTextureSampleCountsSRGB), samples);
    std::fill(std::begin(caps.depthSampleCounts), std::end(caps.depthSampleCounts), samples);

    metal.storeAndResolve = facts.family3v2;
    metal.deferredStoreActions = false;
    // Either family 3 feature set is enough to clear this flag, while depthResolve and
    // indirectDraw look at the first one alone.
    metal.belowFamily3 = !facts.family3 && !facts.family3v2;
    metal.depthResolve = metal.indirectDraw = facts.family3;
    metal.swapStencilFaces = os < 80100;
    metal.bufferOffsetRebind = facts.hasBufferOffsetRebind;
    metal.textureViews = facts.hasTextureViews;
    metal.gpuFamily2 = facts.family2;
}
