#pragma once

// Records and identifiers that the graphics device shares with its callers.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/VertexChannels.h"

// The renderer a device drives.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

// How the main thread reaches the real device.
enum GfxThreadingMode : int32_t
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeNonThreadedClient = 1,
    kGfxThreadingModeThreaded = 2,
    // No option forced a mode (also the value before the options are read).
    kGfxThreadingModeAutomatic = 6,
};

// The presentation mode of a device (its CanBeginFrame answer).
enum GfxPresentationMode : int
{
    // The rendered frame is presented at the start of the next frame.
    kGfxPresentLate = 0,
    // The rendered frame is presented at the end of its own frame.
    kGfxPresentAtEndOfFrame = 1,
};

// Texture ids: 0 means none; the device hands out 11, 12, ...
using TextureID = int32_t;

// Bit of the transform type passed with a world matrix: an odd number of negative scale factors.
inline constexpr int kTransformOddNegativeScale = 4;

// A constant buffer's key: the low half its name's property id, the high half its byte size.
inline constexpr uint64_t MakeConstantBufferKey(int id, uint32_t size)
{
    return uint64_t(uint32_t(id)) | (uint64_t(size) << 32);
}

enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = kGfxClearColor | kGfxClearDepth | kGfxClearStencil,
};

enum RenderBufferLoadAction : uint8_t
{
    kGfxLoadActionLoad = 0,
    kGfxLoadActionClear = 1,
    kGfxLoadActionDontCare = 2,
};

enum RenderBufferStoreAction : uint8_t
{
    kGfxStoreActionStore = 0,
    kGfxStoreActionResolve = 1,
    kGfxStoreActionStoreAndResolve = 2,
    kGfxStoreActionDontCare = 3,
};

// A rectangle in pixels.
struct RectInt
{
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

inline bool operator==(const RectInt& a, const RectInt& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Flags of a render surface.
enum RenderSurfaceFlags : uint32_t
{
    // The surface's texture has a mip chain.
    kSurfaceMipmaps = 0x2,
    // The colour surface stores sRGB-encoded values.
    kSurfaceSRGB = 0x4,
    // Written only through random-write bindings: the device makes no GL storage for it.
    kSurfaceNoGLStorage = 0x8,
    // A depth texture sampled with depth comparison.
    kSurfaceShadowCompare = 0x10,
    // The same bit on a colour surface: shaders write it as a random-write target.
    kColorSurfaceRandomWrite = 0x10,
    // The device made no storage of its own for the surface (a placeholder).
    kSurfaceNoStorage = 0x40,
    // With kSurfaceMipmaps: the mip chain is regenerated after the surface was rendered into.
    kSurfaceAutoGenerateMips = 0x80,
    kSurfaceScalable = 0x100,
    // A 2D array rendered into all its slices at once (multiview).
    kSurfaceMultiview = 0x200,
    kSurfaceDepthNoScale = 0x1000,
    kSurfaceFormatOverride = 0x2000,
    // A 2D multisampled surface that is a texture rather than a renderbuffer.
    kSurfaceMultisampledTexture = 0x4000,
    kSurfaceFlippedLikeBackBuffer = 0x8000,
};

// The format override a surface flagged kSurfaceFormatOverride takes.
inline constexpr uint16_t kSurfaceOverrideFormat = 770;

// One colour or depth surface of a render texture or of the back buffer, in a
// zero-filled block of GetRenderSurfaceSize bytes; back ends append their own fields.
struct RenderSurfaceBase
{
    TextureID textureID;
    int32_t width;
    int32_t height;
    int32_t depth;
    // 1 after allocation; above 1 the surface is multisampled.
    int32_t samples;
    uint32_t flags;
    int32_t dimension;
    uint16_t formatOverride;
    // What the next rendering does with the old contents (RenderBufferLoadAction) and
    // with the new ones when it ends (RenderBufferStoreAction); the device consumes them.
    uint8_t loadAction;
    uint8_t storeAction;
    uint8_t isColor;
    uint8_t isBackBuffer;
    // The single-sample surface a multisampled one resolves into.
    RenderSurfaceBase* resolveSurface;
};

// Handles are plain pointers; null means none.
using RenderSurfaceHandle = RenderSurfaceBase*;

inline constexpr int kMaxColorRenderTargets = 8;

// Render target setup flags.
enum RenderTargetFlags : uint32_t
{
    kRenderTargetForceRebind = 0x10,
    kRenderTargetSubPass = 0x20,
    kRenderTargetSubPassDepth = 0x40,
};

struct RenderTargetSetup
{
    RenderSurfaceHandle color[kMaxColorRenderTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount;
    int32_t mipLevel;
    // -1 when the target is not a cube face.
    int32_t cubemapFace;
    int32_t depthSlice;
    uint32_t flags;
    uint8_t colorLoadAction[kMaxColorRenderTargets];
    uint8_t colorStoreAction[kMaxColorRenderTargets];
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;
};

// One subpass of a render pass: the attachments it reads as framebuffer
// inputs and those it writes.
struct SubPass
{
    dynamic_array<int32_t> inputs{kMemGfxDevice};
    dynamic_array<int32_t> colors{kMemGfxDevice};
    uint8_t depthFlag = 0;
};

struct RenderPassAttachment
{
    RenderSurfaceHandle surface;
    int32_t loadAction;
    int32_t storeAction;
    // Colour: four floats; depth: the depth as a float, then the stencil as an int32.
    float clearValue[4];
    // Bits 28-31 cube face (signed), 20-27 mip level, 0-19 depth slice (signed).
    int32_t target;
};

struct RenderPassSetup
{
    dynamic_array<SubPass> subPasses{kMemGfxDevice};
    dynamic_array<RenderPassAttachment> attachments{kMemGfxDevice};
    // -1 for none.
    int32_t depthIndex = -1;
};

// {width scale, height scale, vertical-sync count} of the scalable surfaces.
struct RenderSurfaceScale
{
    float widthScale;
    float heightScale;
    int32_t vSyncCount;
};

// Target flags of a GPU buffer: what it is bound as.
enum GfxBufferTarget : uint32_t
{
    kGfxBufferTargetVertex = 1u << 0,
    kGfxBufferTargetIndex = 1u << 1,
    // Bits 2 to 6 are compute kinds; 4 and 5 carry a counter; 6 also marks indirect arguments.
    kGfxBufferTargetStructured = 1u << 2,
    kGfxBufferTargetRaw = 1u << 3,
    kGfxBufferTargetAppend = 1u << 4,
    kGfxBufferTargetCounter = 1u << 5,
    kGfxBufferTargetIndirectArgs = 1u << 6,
    kGfxBufferTargetComputeMask = 0x7c,
    kGfxBufferTargetWithCounter = kGfxBufferTargetAppend | kGfxBufferTargetCounter,
};

// How often a buffer's contents change.
enum GfxBufferUsage : uint32_t
{
    kGfxBufferUsageStatic = 0,
    kGfxBufferUsageDynamic = 1,
    kGfxBufferUsageStream = 2,
    // Written by the GPU.
    kGfxBufferUsageGPUWritten = 3,
};

// Descriptor of a GPU buffer.
struct GfxBufferDesc
{
    uint32_t size;
    // A GfxBufferUsage.
    uint32_t usage;
    uint32_t stride;
    int32_t id;
    // GfxBufferTarget bits.
    uint32_t target = 0;
    // The contents are rebuilt often (text meshes): a hint beside the usage.
    bool frequentRebuild = false;
};

// A GPU buffer. Every device keeps its buffers on one circular list.
class GfxBuffer
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc) : m_Desc(desc) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    bool IsInList() const { return m_ListNode.next != &m_ListNode; }

    struct ListNode
    {
        ListNode* previous = this;
        ListNode* next = this;
    };
    ListNode& GetListNode() { return m_ListNode; }

private:
    GfxBufferDesc m_Desc;
    ListNode m_ListNode;
};

// One vertex stream of a draw: its buffer and the bytes from one vertex to the next.
struct VertexStreamSource
{
    GfxBuffer* buffer;
    uint32_t stride;
};

// One range of a draw (32 bytes).
struct DrawBuffersRange
{
    uint32_t topology;
    // Byte offset of the first index in the index buffer.
    uint32_t firstIndexByte;
    uint32_t indexCount;
    int32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount;
    uint32_t reserved;
};
