#pragma once

// The capabilities of the running graphics device: one process-wide record
// that the back ends fill while the device is created and everyone reads.
// So far it holds what the device layer itself reads.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Shaders/GraphicsCapsGLES.h"

// Capability flag bits.
enum GraphicsCapsFlags : uint32_t
{
    kGfxCapsBase = 1u << 0,
    kGfxCapsFourRenderTargets = 0x10,
    kGfxCaps2DArrays = 0x400,
    kGfxCapsInstancing = 0x800,
    kGfxCapsGeometryShaders = 0x1000,
    kGfxCapsCubeArrays = 0x2000,
    kGfxCapsCompute = 0x4000,
    kGfxCapsRandomWrite = 0x8000,
    kGfxCapsTessellation = 0x30000,
    kGfxCapsEightRenderTargets = 0x200000,
};

// Bits of the per-graphics-format usage words.
enum GraphicsFormatUsage : uint32_t
{
    kFormatUsageSample = 2,
    kFormatUsageLoadStore = 4,
    kFormatUsageBlend = 8,
    kFormatUsageRender = 16,
};

inline constexpr int kGraphicsFormatCount = 146;
inline constexpr int kRenderTextureFormatCount = 28;

struct GraphicsCaps
{
    GraphicsCaps();

    core::string rendererString;
    core::string vendorString;
    core::string versionString;
    core::string fixedVersionString;
    core::string driverVersionDetail;

    uint32_t shaderCaps = kGfxCapsBase;
    // The GPU program kind the device accepts.
    int32_t gpuProgramKind = 2;
    // Compared with the parameter counts of a GPU program.
    int32_t programResourceLimits[2] = {8, 0};
    // The hardware tier shader variants are chosen for (0, 1 or 2).
    int32_t activeTier = 2;
    // Simultaneous render targets.
    int32_t maxMRTs = 1;
    int32_t maxRenderTextureSize = 0;
    // The field the device's SetCapsFlag writes.
    int32_t deviceCapsFlag = 0;

    bool newerDeviceGeneration = false;
    int32_t videoMemoryMB = 0;

    // Limits.
    int32_t maxAnisotropy = 1;
    int32_t maxTextureUnits = 8;
    int32_t maxTextureSize = 0;
    int32_t maxCubeMapSize = 0;
    int32_t maxRenderbufferSize = 0;
    int32_t maxTextureArraySlices = 1;
    int32_t maxRandomWriteTargets = 0;
    int32_t maxAntialiasSamples = 1;
    int32_t maxVertexAttributes = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxStorageBufferBindings = 0;
    int32_t maxAtomicCounterBindings = 0;
    int32_t maxUniformBlockSize = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxVertexUniforms = 0;
    int32_t maxConstantBufferSize = 0;
    int32_t minBufferSize = 0;

    // Features. npotSupport: 0 none, 1 restricted, 2 full; copyTextureSupport: a mask of copy kinds.
    int32_t npotSupport = 0;
    int32_t npotSupportRT = 0;
    int32_t copyTextureSupport = 0;
    // 4 when the back buffer is 565, else 0.
    int32_t backbuffer565 = 0;
    // 0 none, 1 side by side, 3 multiview.
    int32_t singlePassStereo = 0;
    bool hasAnisoFilter = false;
    bool hasMipMaxLevel = false;
    bool hasMSAA = false;
    bool hasBlendPerMRT = false;
    bool has32BitIndices = false;
    bool hasTimerQuery = false;
    bool hasMirrorOnce = false;
    bool has3DTextures = false;
    bool hasSRGB = false;
    bool hasDepthTextures = false;
    bool hasPackedDepthStencil = false;
    bool hasNativeShadowMaps = false;
    bool hasShadowCompare = false;
    bool hasSparseTextures = false;
    bool hasTextureBuffer = false;
    bool isES2Level = false;
    // The device's default vertex buffers keep a fixed size.
    bool fixedSizeDefaultVertexBuffers = false;
    // Channels the device needs bound even when a mesh lacks them (fed from its default vertex streams).
    uint32_t defaultChannelMask = 0;
    // The device draws quads itself; else the dynamic vertex buffer turns them into triangles.
    bool hasNativeQuads = false;

    // The GPU program kinds the device accepts, in the order detected.
    int32_t supportedProgramKinds[4] = {};
    int32_t supportedProgramKindCount = 0;
    // 15 for every vertex format the device takes, per vertex format.
    uint8_t vertexFormatComponents[13] = {};
    // Per graphics format: GraphicsFormatUsage bits.
    uint32_t formatUsage[kGraphicsFormatCount] = {};
    // Per render-texture format: whether the device renders to it (7 and 9 until a back end says otherwise).
    bool supportsRenderTextureFormat[kRenderTextureFormatCount] = {false, false, false, false, false, false, false, true,
                                                                   false, true};

    GraphicsCapsGLES gles;

    // Clip-space depth runs from -1 to 1 (else from 0 to 1).
    bool usesMinusOneToOneClipDepth = false;
    // The depth buffer is reversed (far at 0).
    bool usesReverseZ = false;
    // The display can use the wide-colour format.
    bool supportsWideColor = false;
    // Surfaces created with kSurfaceFormatOverride take the override format.
    bool hasSurfaceFormatOverride = false;
};

// The record; created by the runtime initialisations (or on first use).
GraphicsCaps& GetGraphicsCaps();
