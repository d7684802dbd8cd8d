#pragma once

// The engine's blend and stencil descriptors in their fixed byte layouts.

#include <cstdint>

inline constexpr int kBlendTargetCount = 8;

struct GfxBlendTargetState
{
    // Bit 3 red, bit 2 green, bit 1 blue, bit 0 alpha.
    uint8_t writeMask;
    uint8_t srcColor;
    uint8_t dstColor;
    uint8_t srcAlpha;
    uint8_t dstAlpha;
    uint8_t colorOp;
    uint8_t alphaOp;
    uint8_t spare;
};

struct GfxBlendState
{
    GfxBlendTargetState targets[kBlendTargetCount];
    // Each target blends on its own.
    uint8_t separateMRTBlend;
    uint8_t padding[3];
};
static_assert(sizeof(GfxBlendState) == 68);

struct GfxStencilFaceState
{
    uint8_t compare;
    uint8_t pass;
    uint8_t fail;
    uint8_t depthFail;
};

struct GfxStencilState
{
    uint8_t enabled;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t spare;
    GfxStencilFaceState front;
    GfxStencilFaceState back;
};
static_assert(sizeof(GfxStencilState) == 12);
