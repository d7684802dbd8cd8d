#pragma once

// The description of a render texture that the temporary pool matches and
// the managed API shares: twelve 32-bit fields in this order.

#include <cstdint>

enum RenderTextureDescriptorFlags : uint32_t
{
    kRTFlagMipMap = 1u << 0,
    kRTFlagAutoGenerateMips = 1u << 1,
    kRTFlagSRGB = 1u << 2,
    kRTFlagEyeTexture = 1u << 3,
    kRTFlagEnableRandomWrite = 1u << 4,
    kRTFlagCreatedByScript = 1u << 5,
    kRTFlagDepthSurface = 1u << 6,
    kRTFlagAllowVerticalFlip = 1u << 7,
    kRTFlagNoResolveSurface = 1u << 8,
    kRTFlagDepthTextureFromDepthFormat = 1u << 9,
    kRTFlagUseDynamicScale = 1u << 10,
    kRTFlagSampleableDepth = 1u << 11,
};

enum RenderTextureMemoryless : uint32_t
{
    kRTMemorylessColor = 1u << 0,
    kRTMemorylessDepth = 1u << 1,
    kRTMemorylessMSAA = 1u << 2,
};

// Render-texture formats meaning the device's default and default HDR format.
inline constexpr int32_t kRTFormatDefault = 7;
inline constexpr int32_t kRTFormatDefaultHDR = 9;

struct RenderTextureDescriptor
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t antiAliasing = 1;
    int32_t volumeDepth = 1;
    int32_t bindMS = 0;
    int32_t colorFormat = kRTFormatDefault;
    // 0 none, 1 16-bit, 2 more than 16 bits.
    int32_t depthFormat = 0;
    // TextureDimension.h.
    int32_t dimension = 2;
    int32_t shadowSamplingMode = 2;
    int32_t vrUsage = 0;
    uint32_t flags = kRTFlagAutoGenerateMips | kRTFlagAllowVerticalFlip;
    // Bit 0 colour, bit 1 depth, bit 2 multisample storage kept in tile memory only.
    uint32_t memoryless = 0;
};
static_assert(sizeof(RenderTextureDescriptor) == 48);
