#pragma once

// The engine's fixed-function state descriptors in their fixed byte layouts,
// and the texture binding and sampling records the devices take.

#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

inline constexpr int kBlendTargetCount = 8;

// The order of the interning maps: descriptions compare by all their bytes.
template<typename T>
struct BytewiseLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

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
    uint8_t alphaToMask;
    uint8_t padding[2];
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

struct GfxDepthState
{
    uint8_t depthWrite;
    // 0 disabled, 1 never, 2 less, 3 equal, 4 less-or-equal, 5 greater,
    // 6 not-equal, 7 greater-or-equal, 8 always.
    uint8_t depthFunc;
};
static_assert(sizeof(GfxDepthState) == 2);

struct GfxRasterState
{
    // 0 off, 1 front, 2 back.
    int32_t cullMode;
    int32_t depthBias;
    float slopeScaledDepthBias;
    uint8_t depthClip;
    uint8_t padding[3];
};
static_assert(sizeof(GfxRasterState) == 16);

// One texture of a draw: the unit it goes to and its texture id.
struct GfxTextureBinding
{
    int32_t unit;
    TextureID texture;
};

// One sampler state of a draw and the slot it binds to.
struct GfxSamplerBinding
{
    uint32_t sampler;
    uint32_t bindPoint;
};

enum GfxTextureFilter
{
    kTexFilterPoint = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum GfxTextureWrap
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
    kTexWrapMirror = 2,
    kTexWrapMirrorOnce = 3,
};

// How a texture is sampled.
struct GfxTextureSamplingParams
{
    int32_t filter;
    int32_t wrapU;
    int32_t wrapV;
    int32_t wrapW;
    int32_t anisoLevel;
    float mipBias;
    bool hasMipmaps;
    // 0 compare less-or-equal, 1 compare off, other values leave it.
    int32_t compareMode;
    // The texture's dimension, 2 to 6.
    int32_t dimension;
    // 1 when the texel data is sRGB-encoded and rendering is linear.
    int32_t colorSpace = 0;
};

// The interned state objects a device hands out; each keeps the descriptor it was made from.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};

struct DeviceDepthState
{
    GfxDepthState sourceState;
};

struct DeviceStencilState
{
    GfxStencilState sourceState;
};

struct DeviceRasterState
{
    GfxRasterState sourceState;
};
