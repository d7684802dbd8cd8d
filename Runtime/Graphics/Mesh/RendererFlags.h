#pragma once

// The renderer flag word: 24 bits, kept as a 16-bit word and a byte. Renderers
// own it, render nodes copy it, culling and the render loops read it.

#include <cstdint>

enum RendererFlagBits : uint32_t
{
    kRendererFlagTypeMask = 0x3F,
    kRendererFlagCastShadowsShift = 6,
    kRendererFlagCastShadowsMask = 0x3u << kRendererFlagCastShadowsShift,
    kRendererFlagReceiveShadows = 1u << 8,
    // Meaning chosen by the renderer type (skinned renderers: skinned motion vectors).
    kRendererFlagTypeSpecific = 1u << 9,
    kRendererFlagMotionVectorsShift = 10,
    kRendererFlagMotionVectorsMask = 0x3u << kRendererFlagMotionVectorsShift,
    // Set while a camera sees the renderer.
    kRendererFlagVisible = 1u << 12,
    kRendererFlagExplicitLightProbe = 1u << 13,
    kRendererFlagReflectionProbeUsageShift = 14,
    kRendererFlagReflectionProbeUsageMask = 0x3u << kRendererFlagReflectionProbeUsageShift,
    // The flag byte: light-probe usage in its bits 0-1, dynamic occludee in bit 2.
    kRendererFlagLightProbeUsageShift = 16,
    kRendererFlagLightProbeUsageMask = 0x3u << kRendererFlagLightProbeUsageShift,
    kRendererFlagDynamicOccludee = 1u << 18,
    kRendererFlagAllBits = 0xFFFFFF,
};

struct RendererFlags
{
    uint16_t word = 0;
    uint8_t byte = 0;

    static constexpr RendererFlags FromBits(uint32_t bits)
    {
        return {uint16_t(bits & 0xFFFF), uint8_t((bits >> 16) & 0xFF)};
    }
    constexpr uint32_t GetBits() const { return uint32_t(word) | uint32_t(byte) << 16; }
    constexpr void SetBits(uint32_t bits) { *this = FromBits(bits); }

    constexpr int GetRendererType() const { return int(GetBits() & kRendererFlagTypeMask); }
    constexpr int GetField(uint32_t mask, int shift) const { return int((GetBits() & mask) >> shift); }
    constexpr void SetField(uint32_t mask, int shift, int value)
    {
        SetBits((GetBits() & ~mask) | ((uint32_t(value) << shift) & mask));
    }
    constexpr bool Has(uint32_t flag) const { return (GetBits() & flag) != 0; }
    constexpr void Set(uint32_t flag, bool on) { SetBits(on ? GetBits() | flag : GetBits() & ~flag); }

    int GetCastShadows() const { return GetField(kRendererFlagCastShadowsMask, kRendererFlagCastShadowsShift); }
    void SetCastShadows(int mode) { SetField(kRendererFlagCastShadowsMask, kRendererFlagCastShadowsShift, mode); }
    int GetMotionVectors() const { return GetField(kRendererFlagMotionVectorsMask, kRendererFlagMotionVectorsShift); }
    void SetMotionVectors(int mode) { SetField(kRendererFlagMotionVectorsMask, kRendererFlagMotionVectorsShift, mode); }
    int GetReflectionProbeUsage() const
    {
        return GetField(kRendererFlagReflectionProbeUsageMask, kRendererFlagReflectionProbeUsageShift);
    }
    void SetReflectionProbeUsage(int usage)
    {
        SetField(kRendererFlagReflectionProbeUsageMask, kRendererFlagReflectionProbeUsageShift, usage);
    }
    int GetLightProbeUsage() const
    {
        return GetField(kRendererFlagLightProbeUsageMask, kRendererFlagLightProbeUsageShift);
    }
    void SetLightProbeUsage(int usage)
    {
        SetField(kRendererFlagLightProbeUsageMask, kRendererFlagLightProbeUsageShift, usage);
    }
};

// A BaseRenderer after construction: shadows on, received, motion vectors 1, dynamic occludee.
constexpr RendererFlags BaseRendererDefaultFlags(int rendererType)
{
    return RendererFlags::FromBits((uint32_t(rendererType) & kRendererFlagTypeMask) |
                                   1u << kRendererFlagCastShadowsShift | kRendererFlagReceiveShadows |
                                   1u << kRendererFlagMotionVectorsShift | kRendererFlagDynamicOccludee);
}

// A Renderer component after construction: as a BaseRenderer, with reflection- and light-probe usage 1.
constexpr RendererFlags RendererDefaultFlags(int rendererType)
{
    return RendererFlags::FromBits(BaseRendererDefaultFlags(rendererType).GetBits() |
                                   1u << kRendererFlagReflectionProbeUsageShift |
                                   1u << kRendererFlagLightProbeUsageShift);
}
