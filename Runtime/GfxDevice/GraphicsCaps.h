#pragma once

// The capabilities of the running graphics device: one process-wide record
// that the back ends fill while the device is created and everyone reads,
// with the checks the player makes of it when graphics start.

#include <cstdint>

#include "Runtime/Core/Containers/String.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/GraphicsCapsMetal.h"

// Capability flag bits.
enum GraphicsCapsFlags : uint32_t
{
    kGfxCapsBase = 1u << 0,
    kGfxCapsFourRenderTargets = 0x10,
    // One of the two device conditions of deferred shading.
    kGfxCapsDeferredCondition = 0x80,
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

    // Empty when the GPU of the running device (or of the renderer code) can
    // run the player, else the reason.
    core::string CheckGPUSupported() const;
    core::string CheckGPUSupported(int renderer) const;
    // After the device is created: the deferred flags from the physical
    // memory (MB, 0 when unknown: the platform's query below), then the list
    // of callbacks that follows the capability set-up.
    void UpdateDeferredSupport();
    void UpdateDeferredSupport(int physicalMemoryMB, int renderer);
    // When the device is destroyed.
    void ClearStrings();

    // Format queries; a usage bit is a bit index of the per-format usage word.
    // The format, else the first of its fallback chain with the bit; 0 when none.
    uint32_t FindFormatWithUsage(uint32_t format, int usageBit) const;
    uint32_t FindTextureUploadFormat(uint32_t format) const { return FindFormatWithUsage(format, 1); }
    // Whether the format has the bit; with mode 1 a fallback with it also counts.
    bool IsFormatUsageSupported(uint32_t format, int mode, int usageBit) const;
    bool IsFormatUsage1Supported(uint32_t format, int mode) const { return IsFormatUsageSupported(format, mode, 1); }
    bool IsFormatUsage2Supported(uint32_t format, int mode) const { return IsFormatUsageSupported(format, mode, 2); }
    bool IsFormatUsage3Supported(uint32_t format, int mode) const { return IsFormatUsageSupported(format, mode, 3); }
    // Sample counts 1, 2, 4 and 8 (index 0 to 3) are usage bits 4 to 7.
    bool IsFormatSampleCountSupported(uint32_t format, int sampleCountIndex, int mode) const
    {
        return IsFormatUsageSupported(format, mode, 4 + sampleCountIndex);
    }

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
    // In millionths of clip-space depth: how far inside the far plane the
    // skybox's infinite projection keeps the sky (the device detections set 1).
    float depthEpsilon = 0.0f;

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
    // Skinned meshes may be skinned on the GPU (transform feedback).
    bool hasGPUSkinning = false;
    bool isES2Level = false;
    // The device's default vertex buffers keep a fixed size.
    bool fixedSizeDefaultVertexBuffers = false;
    // The device runs render passes itself (else the device layer expresses them as render targets).
    bool hasNativeRenderPass = false;
    // Channels the device needs bound even when a mesh lacks them (fed from its default vertex streams).
    uint32_t defaultChannelMask = 0;
    // The device draws quads itself; else the dynamic vertex buffer turns them into triangles.
    bool hasNativeQuads = false;
    // Texture contents that change piece by piece (a dynamic font's glyphs) are written into the texture's CPU
    // image, which is then applied, instead of going to the device as sub-image uploads: the image keeps them.
    bool updatesTexturesThroughImage = false;

    // The GPU program kinds the device accepts, in the order detected.
    int32_t supportedProgramKinds[4] = {};
    int32_t supportedProgramKindCount = 0;
    // Per vertex format, the dimensions the device reads it in (bit d - 1 for
    // dimension d): every one until the device's detection says otherwise.
    uint8_t vertexFormatComponents[13] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};
    // Per graphics format: GraphicsFormatUsage bits.
    uint32_t formatUsage[kGraphicsFormatCount] = {};
    // Per render-texture format: whether the device renders to it (7 and 9 until a back end says otherwise).
    bool supportsRenderTextureFormat[kRenderTextureFormatCount] = {false, false, false, false, false, false, false, true,
                                                                   false, true};

    // What the texture classes read: filtering of half, float and depth
    // textures; restricted-NPOT devices that still need power-of-two
    // compressed textures; per TextureFormat, whether the device samples it.
    bool hasHalfFloatFiltering = false;
    bool hasFloatFiltering = false;
    bool hasDepthTextureFiltering = false;
    bool requiresPOTCompressedTextures = false;
    bool supportsTextureFormat[kTextureFormatCount] = {};

    // What render textures and clears read. Per render-texture format: random-write
    // support and the sample counts (bit n: n samples) of linear and sRGB
    // surfaces; per depth format (none, 16-bit, 24-bit) the same.
    bool hasRenderToCubemap = false;
    bool hasRenderToCubemapDepth = false;
    bool hasRenderTo3DTexture = false;
    bool refusesMipmappedRenderTo3D = false;
    bool hasMipmappedRenderTargets = false;
    bool hasMultisampled2DArrays = false;
    bool resolvesMultisampledSurfaces = false;
    bool resolvesMultisampled2DArrays = false;
    bool hasMemorylessRenderTextures = false;
    bool hasMemorylessMSAA = false;
    bool hasSampleableDepthBuffer = false;
    bool hasDynamicResolution = false;
    bool textureOriginAtTop = false;
    bool canClearPartialViewport = false;
    bool requiresQuadClears = false;
    // Devices that lose a target's contents on binding: the cubemap filters clear each face before drawing it.
    bool clearsTargetsBeforeDrawing = false;
    bool clearsCubemapFacesBeforeDrawing = false;
    bool supportsRandomWriteFormat[kRenderTextureFormatCount] = {};
    uint64_t renderTextureSampleCounts[kRenderTextureFormatCount];
    uint64_t renderTextureSampleCountsSRGB[kRenderTextureFormatCount];
    uint64_t depthSampleCounts[3];

    GraphicsCapsGLES gles;
    GraphicsCapsMetal metal;

    // Clip-space depth runs from -1 to 1 (else from 0 to 1).
    bool usesMinusOneToOneClipDepth = false;
    // The depth buffer is reversed (far at 0).
    bool usesReverseZ = false;
    // The display can use the wide-colour format.
    bool supportsWideColor = false;
    // Surfaces created with kSurfaceFormatOverride take the override format.
    bool hasSurfaceFormatOverride = false;

    // What the shader system reads beside the above.
    // The device can render in linear colour space.
    bool hasLinearRendering = false;
    // The second device condition of deferred shading (with kGfxCapsDeferredCondition).
    bool hasDeferredCondition = false;
    // The extra condition of deferred shading on Metal.
    bool hasMetalDeferredCondition = false;
    // Set by UpdateDeferredSupport: enough memory, and deferred shading possible.
    bool hasDeferredMemory = false;
    bool hasDeferred = false;
    // Render targets of two half floats, which motion vectors are drawn into.
    bool hasMotionVectors = false;
    // The deferred paths force culling off while a light is drawn as a full-screen quad.
    bool forcesCullOffForQuadLights = false;
    // The deferred paths draw the depth of their forward objects with a user depth bias of (1, 0).
    bool biasesForwardObjectsDepth = false;
    // Blend operations min and max, the logical ones and the advanced ones.
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
};

// The device's physical memory in megabytes, installed by the platform layer
// (which sits above the device) at its set-up; while none is installed the
// size counts as unknown (0).
using PhysicalMemoryQuery = int32_t (*)();
void SetPhysicalMemoryQuery(PhysicalMemoryQuery query);

// The record; created by the runtime initialisations (or on first use).
GraphicsCaps& GetGraphicsCaps();
// The renderer code of the running device (GfxDeviceRenderer); 4, the null renderer, without one.
int GetRunningRenderer();
