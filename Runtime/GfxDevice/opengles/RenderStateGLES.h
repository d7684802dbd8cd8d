#pragma once

// The OpenGL ES device's GL-ready state records and its cache of applied
// state: state objects are interned for the device's life, so selecting the
// current one again is a pointer comparison.

#include <cstring>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"

class DataBufferGLES;

struct DepthStateGLES : DeviceDepthState
{
    GLenum glFunc;
};

struct StencilStateGLES : DeviceStencilState
{
    TranslatedStencilState translated;
};

struct BlendStateGLES : DeviceBlendState
{
    TranslatedBlendState translated;
};

struct RasterStateGLES : DeviceRasterState
{
};

inline constexpr int kDeviceTextureUnitCount = 64;
inline constexpr int kSamplerCacheSize = 512;

struct TextureUnitGLES
{
    uint32_t name;
    int32_t samplerKey;
    GLenum target;
};

// The GL texture record of a texture id, kept in the texture-id map.
struct TextureGLES
{
    uint32_t name = 0;
    GLenum target = GL_TEXTURE_2D;
    GfxFormat format = kGfxFormatRGBA8UNorm;
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1;
    int32_t levels = 1;
    GLenum internalFormat = 0;
    // The barrier counter at the last GPU write (random-write targets); 0 never written.
    uint64_t lastGPUWrite = 0;
    // A view of the texture made for image access (0 = none).
    uint32_t imageView = 0;
};

// A sparse texture's pages; levels from firstNonSparseLevel on are fully resident.
struct SparseTextureGLES
{
    int32_t width;
    int32_t height;
    int32_t pageWidth;
    int32_t pageHeight;
    int32_t firstNonSparseLevel;
    GfxFormat format;
};

// Memory barrier kinds, in the order of their stamps, with their GL bits.
enum BarrierKindGLES
{
    kBarrierVertexAttrib = 0,
    kBarrierElementArray,
    kBarrierUniform,
    kBarrierTextureFetch,
    kBarrierImageAccess,
    kBarrierCommand,
    kBarrierPixelBuffer,
    kBarrierTextureUpdate,
    kBarrierBufferUpdate,
    kBarrierFramebuffer,
    kBarrierTransformFeedback,
    kBarrierAtomicCounter,
    kBarrierShaderStorage,
    kBarrierKindCount
};
inline constexpr uint32_t kBarrierBitsGLES[kBarrierKindCount] = {0x1,   0x2,   0x4,   0x8,    0x20,   0x40,  0x80,
                                                                 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
// What the next GPU operation can depend on: a draw, an indirect draw (adds the command barrier), a dispatch.
inline constexpr uint32_t kDrawBarriersGLES = 0x3C2F;
inline constexpr uint32_t kIndirectDrawBarriersGLES = 0x3C6F;
inline constexpr uint32_t kDispatchBarriersGLES = 0x382C;

// A constant buffer: a CPU copy and the pooled GL buffer it is uploaded to.
struct ConstantBufferGLES
{
    // The left-eye and right-eye variants of single-pass stereo.
    ConstantBufferGLES* eyeBuffers[2] = {};
    uint8_t* data = nullptr;
    uint32_t size = 0;
    DataBufferGLES* buffer = nullptr;
    // -1 while the current program does not bind it.
    int16_t bindIndex = -1;
    bool dirty = false;
};


struct DeviceStateGLES
{
    GLESApi* api = nullptr;
    // The world matrices, and all six built-in matrices (a program became current), must be uploaded.
    bool builtinMatricesDirty = true;
    bool builtinViewProjectionDirty = true;
    TextureUnitGLES textureUnits[kDeviceTextureUnitCount] = {};
    int textureUnitCount = 0;
    int activeTextureUnit = -1;
    // GL sampler object per sampler key 0..511 (0 = not created yet).
    uint32_t samplerCache[kSamplerCacheSize] = {};

    const DepthStateGLES* currentDepth = nullptr;
    const StencilStateGLES* currentStencil = nullptr;
    const BlendStateGLES* currentBlend = nullptr;
    const RasterStateGLES* currentRaster = nullptr;
    int stencilRef = -1;

    template<typename Key, typename Record>
    using StateMap = std::map<Key, Record, BytewiseLess<Key>, stl_allocator<std::pair<const Key, Record>, kMemGfxDeviceId>>;
    StateMap<uint16_t, DepthStateGLES> depthStates;
    StateMap<GfxStencilState, StencilStateGLES> stencilStates;
    StateMap<GfxBlendState, BlendStateGLES> blendStates;
    StateMap<GfxRasterState, RasterStateGLES> rasterStates;
    const DepthStateGLES* noDepthState = nullptr;
    const BlendStateGLES* noColorBlendState = nullptr;

    dynamic_array<std::pair<uint64_t, ConstantBufferGLES*>> constantBuffers{kMemGfxDevice};

    // Some buffer of the table has its own eye buffers (kept until the table is emptied).
    bool hasEyeBuffers = false;
    // Some buffer of the table may have a bind index.
    bool anyBufferBound = false;
    int stereoBufferSlots[2] = {-1, -1};
    int constantBufferLayout = 0;

    // Memory barriers: a counter raised at every issue, the counter value at the last
    // issue of each kind, the GL bits known to be needed and those the next operation can use.
    uint64_t barrierCounter = 1;
    uint64_t barrierStamps[kBarrierKindCount] = {};
    uint32_t pendingBarriers = 0;
    uint32_t neededBarriers = kDrawBarriersGLES;
};
DeviceStateGLES* GetDeviceStateGLES();
