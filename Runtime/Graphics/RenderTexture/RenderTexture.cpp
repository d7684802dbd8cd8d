/*
 * Turns a render-texture description into device surfaces and binds them as render targets.
 * Setters and deserialisation fill the descriptor while no surfaces exist; Create then checks it
 * against the device's capabilities, adjusts it in place, makes the surfaces and records which
 * texture owns them. SetActive creates on demand and passes to SetActiveSurfaces, which resolves
 * outgoing multisampled targets before the device switches; GetActive goes back from a bound
 * surface to its texture through the owner map. Release unbinds and destroys the surfaces but
 * keeps the descriptor, so the same object can be created again. The list, owner map and live
 * count are shared, unlocked state.
 */
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceScaleManager.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTextureCameraService.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Utilities/StringFormat.h"

// Being constinit, the record is complete before any dynamic initialisation runs, so its address
// can be registered or used as a base whatever the start-up order.
constinit ClassTypeRecord RenderTexture::s_ClassTypeRecord{.base = &Texture::s_ClassTypeRecord,
                                                           .factory = &ObjectFactory<RenderTexture>,
                                                           .className = "RenderTexture",
                                                           .persistentTypeID = 84,
                                                           .size = sizeof(RenderTexture)};

void RegisterClass_RenderTexture(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&RenderTexture::s_ClassTypeRecord});
}


namespace
{
// Bytes per pixel of the render-texture formats 0..27 and of the depth formats 0..2.
constexpr int kColorBytesPerPixel[kRenderTextureFormatCount] = {4, 4, 8, 4,  2, 2, 2, 4, 4, 8, 8, 16, 8, 4,
                                                                4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2, 8,  4};
// Indexed by depth format: 1 is the 16-bit buffer, 2 bytes, and 2 takes 4 bytes. There is no entry
// past 2, so ComputeMemorySize clamps its index first.
constexpr int kDepthBytesPerPixel[3] = {0, 2, 4};

constexpr int kRTFormatDepth = 1;
constexpr int kRTFormatShadowMap = 3;
constexpr int kMaxSamples = 32;

// Surface flags in the device's vocabulary (GfxDeviceTypes.h) as render textures use them.
constexpr uint32_t kDepthSurfaceRequested = 0x20;
constexpr uint32_t kSurfaceMemoryless = kSurfaceFormatOverride;
constexpr uint32_t kDepthSurfaceNoDepth = kSurfaceDepthNoScale;

// The registries: the global list (head first) and the owners of colour and depth surfaces.
RenderTexture* gListHead = nullptr;
// Counts objects from constructor to destructor, so it also includes textures that AwakeAfterLoad
// has not yet put on the list and ones already taken off it.
size_t gLiveCount = 0;
using SurfaceOwnerMap = std::unordered_map<const RenderSurfaceBase*, RenderTexture*, std::hash<const void*>,
                                           std::equal_to<const RenderSurfaceBase*>,
                                           stl_allocator<std::pair<const RenderSurfaceBase* const, RenderTexture*>,
                                                         kMemTextureId>>;
// Built on first use, so no other static initialiser can meet it unconstructed. Create enters the
// colour and depth surfaces here and DestroySurfaces takes them out; the resolve surface is not
// entered, so FindSurfaceOwner does not find a texture by it.
SurfaceOwnerMap& SurfaceOwners()
{
    static SurfaceOwnerMap owners;
    return owners;
}

bool IsPowerOfTwo(int value)
{
    // The sign test must come first: as unsigned, the lowest int is 0x80000000, which has a single
    // bit set and would pass as a power of two.
    return value > 0 && std::has_single_bit(unsigned(value));
}

// The two formats whose image lives in the depth surface. Create gives that surface the texture id
// and leaves the colour surface without storage.
bool IsDepthFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

// The two default formats stand for whatever the device prefers and are replaced here; other
// values pass through. Create indexes the sample-count tables with the result, so the replacement
// has to happen before that lookup. Without a device the request comes back unchanged.
int DeviceFormatOf(int format)
{
    if (!IsGfxDeviceCreated())
        return format;
    if (format == kRTFormatDefault)
        return GetGfxDevice().GetDefaultRenderTextureFormat();
    if (format == kRTFormatDefaultHDR)
        return GetGfxDevice().GetDefaultHDRRenderTextureFormat();
    return format;
}

int DefaultHDRFormat()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultHDRRenderTextureFormat() : kRTFormatDefaultHDR;
}

// Bit n of the mask says that n samples are supported: with mask 0x14, counts 2 and 4 pass and 8
// fails. The range test keeps the shift below 64, beyond which it would be undefined.
bool HasSampleCount(uint64_t mask, int samples)
{
    return samples >= 0 && samples < 64 && (mask >> samples & 1u) != 0;
}

// The load action a binding uses for the surface, after which its pending actions are consumed.
void TakeActions(RenderSurfaceBase& surface, bool dontLoad, uint8_t& load, uint8_t& store)
{
    // Only the load action is overridden by dontLoad; the store action set on the surface is still
    // honoured.
    load = dontLoad ? uint8_t(kGfxLoadActionDontCare) : surface.loadAction;
    store = surface.storeAction;
    // Actions set on an ordinary surface hold for one binding and then fall back to 0. A
    // memoryless surface keeps its actions, so they apply again at the next binding.
    if ((surface.flags & kSurfaceMemoryless) == 0)
        surface.loadAction = surface.storeAction = 0;
}

// The viewport of a back-buffer binding, or of any binding in stereo rendering.
RectInt CameraOrScreenViewport(RenderTexture* texture, bool stereo, int width, int height)
{
    RectInt viewport;
    if (ServiceRegistry::Get<RenderTextureCameraService>().CurrentCameraViewport(texture, stereo, width, height,
                                                                                viewport))
        return viewport;
    // Without a camera whose viewport applies, the bound texture or the screen gives the size.
    if (texture != nullptr)
        return {0, 0, width, height};
    if (const ScreenManager* screen = GetScreenManager())
        return {0, 0, screen->GetWidth(), screen->GetHeight()};
    return {0, 0, width, height};
}

// Two flags pass through with the same bits and three are moved to the device's positions. For
// example, kRTSetActiveDontLoadColor with kRTSetActiveResolveBound gives bits 0 and 3, that is 9.
// Flags not named here, such as kRTSetActiveKeepViewport, are handled by SetActiveSurfaces and do
// not reach the device.
uint32_t DeviceTargetFlags(uint32_t flags)
{
    uint32_t device = flags & (kRTSetActiveDeviceFlag | kRTSetActiveNoResolve);
    if (flags & kRTSetActiveDontLoadColor)
        device |= 1u << 0;
    if (flags & kRTSetActiveDontLoadDepth)
        device |= 1u << 1;
    if (flags & kRTSetActiveResolveBound)
        device |= 1u << 3;
    return device;
}
}  // namespace

// Starts as a 256 by 256 texture with a depth buffer and clamped wrapping, but makes no surfaces;
// that waits for Create. The second texture id is reserved now because a sampleable depth surface
// needs an id apart from the colour one. It is requested only when a real device exists.
RenderTexture::RenderTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_Desc.width = 256;
    m_Desc.height = 256;
    m_Desc.colorFormat = 0;
    m_Desc.depthFormat = 2;
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
    if (IsRealGfxDeviceCreated())
        m_SecondaryTexID = GetRealGfxDevice().AllocateTextureID();
    ++gLiveCount;
}

RenderTexture::~RenderTexture()
{
    --gLiveCount;
}

void RenderTexture::CleanupBeforeDestroy()
{
    // Surfaces go first, while the object is still listed and its ids are still registered, since
    // Release may have to unbind it and looks up the active texture to find out. The base class
    // cleans up last.
    Release();
    ServiceRegistry::Get<RenderTextureCameraService>().RenderTextureDestroyed(this);
    // The conditional yields the link that points at this texture, either the previous node's
    // m_Next or the list head, so one assignment unlinks both cases. m_Listed guards textures that
    // were never awakened, whose null m_Previous would otherwise make them overwrite the head.
    if (m_Listed)
    {
        (m_Previous != nullptr ? m_Previous->m_Next : gListHead) = m_Next;
        if (m_Next != nullptr)
            m_Next->m_Previous = m_Previous;
        m_Previous = m_Next = nullptr;
        m_Listed = false;
    }
    if (m_SecondaryTexID != 0)
    {
        // The id is unregistered only if it still maps to this texture. Create registers it just
        // for sampleable depth, so often there is no entry of ours to remove.
        if (Texture::FindTextureByID(m_SecondaryTexID) == this)
            Texture::UnregisterTextureID(m_SecondaryTexID);
        // Given back here rather than in the destructor, which may run off the main thread.
        if (IsRealGfxDeviceCreated())
            GetRealGfxDevice().FreeTextureID(m_SecondaryTexID);
        m_SecondaryTexID = 0;
    }
    Texture::CleanupBeforeDestroy();
}

// Brings loaded values into the range the rest of the code relies on, since TransferFields writes
// the descriptor without going through the setters. Sizes and slices become at least 1 and samples
// fall within 1 to 32, so a stored 0 by 0 texture with 64 samples becomes 1 by 1 with 32.
void RenderTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    m_Desc.width = std::max(m_Desc.width, 1);
    m_Desc.height = std::max(m_Desc.height, 1);
    m_Desc.volumeDepth = std::max(m_Desc.volumeDepth, 1);
    m_Desc.antiAliasing = std::clamp(m_Desc.antiAliasing, 1, kMaxSamples);
    if (IsDepthTexture())
    {
        // Depth and shadow-map textures carry no mip chain here, and the flag has to go before the
        // mip count is worked out at the end of this method.
        m_Desc.flags &= ~kRTFlagMipMap;
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
    }
    // Create refuses a cube whose sides differ, so the width decides.
    if (m_Desc.dimension == kTexDimCube)
        m_Desc.height = m_Desc.width;
    // Awakening can happen more than once for the same object. Unlinking first and then inserting
    // at the head keeps it on the list exactly once; inserting it twice would corrupt the links.
    if (m_Listed)
    {
        (m_Previous != nullptr ? m_Previous->m_Next : gListHead) = m_Next;
        if (m_Next != nullptr)
            m_Next->m_Previous = m_Previous;
    }
    m_Previous = nullptr;
    m_Next = gListHead;
    if (gListHead != nullptr)
        gListHead->m_Previous = this;
    gListHead = this;
    m_Listed = true;
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

bool RenderTexture::IsDepthTexture() const
{
    return IsDepthFormat(m_Desc.colorFormat);
}

// For array and volume textures the slice count is returned as stored, so a cube array with
// volumeDepth 12 gives 12, not 72; a plain cube has its six faces whatever volumeDepth says.
int RenderTexture::GetImageCount() const
{
    switch (m_Desc.dimension)
    {
    case kTexDim3D:
    case kTexDim2DArray:
    case kTexDimCubeArray:
        return m_Desc.volumeDepth;
    case kTexDimCube:
        return 6;
    default:
        return 1;
    }
}

// The flag alone is not enough: conversion also needs the linear colour space and a format other
// than the default HDR one. Both formats are resolved through the device first, so a request for
// the default compares by its real format.
bool RenderTexture::UsesSRGBConversion() const
{
    return (m_Desc.flags & kRTFlagSRGB) != 0 && GetActiveColorSpace() == kLinearColorSpace &&
           DeviceFormatOf(m_Desc.colorFormat) != DefaultHDRFormat();
}

// A request can only be turned down here, not switched on. The answer depends on the dimension
// already in the descriptor, so the dimension has to be set before this is asked.
bool RenderTexture::MipMapAllowed(bool requested) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool allowed = requested && caps.hasMipmappedRenderTargets;
    if (m_Desc.dimension == kTexDim3D && caps.refusesMipmappedRenderTo3D)
        allowed = false;
    return allowed;
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool mipmapped)
{
    m_MipCount = 1;
    // Leaves before the divisions when a side is zero; the mip count is then 1 and the earlier
    // texel sizes stay as they were.
    if (m_Desc.width == 0 || m_Desc.height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Desc.width);
    m_TexelSizeY = 1.0f / float(m_Desc.height);
    // The full chain of the surface: 9 levels for 256, not 1 + the side's bit length.
    m_MipCount = mipmapped ? CalculateMipMapCount3D(m_Desc.width, m_Desc.height, 1) : 1;
}

// Create ---------------------------------------------------------------------------

bool RenderTexture::Create()
{
    // Safe to call repeatedly: an existing texture returns true at once, which is what lets
    // SetActive and GrabPixels call it on every use. The checks run from plain size errors to
    // capability limits and each failure is reported and returns false. Note that d refers to the
    // descriptor itself, so adjustments made on the way remain even when a later step fails.
    if (IsCreated())
        return true;
    const int id = GetInstanceID();
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTextureDescriptor& d = m_Desc;
    if (d.width < 1 || d.height < 1)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    // Taken before the size may be reduced, yet it stays valid: only power-of-two sizes are
    // halved, and both halving and the floor of 4 give powers of two again.
    const bool powerOfTwo = IsPowerOfTwo(d.width) && IsPowerOfTwo(d.height);
    if (d.dimension == kTexDimCube && (!powerOfTwo || d.width != d.height))
    {
        ErrorStringWithInstanceID(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    const bool hasDevice = IsGfxDeviceCreated();
    // Asks the device when there is one and otherwise compares both sides with the recorded
    // maximum.
    auto sizeFits = [&] {
        return hasDevice ? GetGfxDevice().SupportsCapsCount(d.width, d.height)
                         : caps.maxRenderTextureSize >= d.width && caps.maxRenderTextureSize >= d.height;
    };
    // Oversized power-of-two textures shrink until they fit, while other sizes are refused. By the
    // recorded maximum of 2048, a request of 8192 by 8 becomes 4096 by 4 and then 2048 by 4, as
    // neither side goes below 4.
    while (!sizeFits())
    {
        if (!IsPowerOfTwo(d.width) || !IsPowerOfTwo(d.height))
        {
            ErrorStringWithInstanceID("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        // With a maximum under 4 the floor of 4 would not fit by the recorded limit, and the loop
        // could not end that way.
        if (caps.maxRenderTextureSize < 4)
        {
            ErrorStringWithInstanceID(
                FormatString("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small",
                             caps.maxRenderTextureSize),
                id);
            return false;
        }
        d.width = std::max(d.width / 2, 4);
        d.height = std::max(d.height / 2, 4);
    }
    const int format = d.colorFormat;
    // The range test comes before the table lookup; a negative or too large format would index
    // outside the capability table.
    if (format < 0 || format >= kRenderTextureFormatCount || !caps.supportsRenderTextureFormat[format])
    {
        ErrorStringWithInstanceID(FormatString("RenderTexture.Create failed: format unsupported - %d.", format), id);
        return false;
    }
    const bool randomWrite = (d.flags & kRTFlagEnableRandomWrite) != 0;
    // The per-format table is consulted only if the device reports random writes at all.
    if ((caps.shaderCaps & kGfxCapsRandomWrite) != 0 && randomWrite && !caps.supportsRandomWriteFormat[format])
    {
        ErrorStringWithInstanceID(
            FormatString("RenderTexture.Create failed: format unsupported for random writes - %d.", format), id);
        return false;
    }
    if (!powerOfTwo && caps.npotSupportRT == 0)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (d.dimension == kTexDimCube &&
        (!caps.hasRenderToCubemap || (!caps.hasRenderToCubemapDepth && IsDepthFormat(format))))
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (d.dimension == kTexDimCubeArray && (caps.shaderCaps & kGfxCapsCubeArrays) == 0)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: CubeArray textures are not supported.", id);
        return false;
    }
    if (d.dimension == kTexDim2DArray && (caps.shaderCaps & kGfxCaps2DArrays) == 0)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: 2DArray textures are not supported.", id);
        return false;
    }
    // A volume texture may be filled either by rendering into it or by random writes, so a device
    // that lacks the first still accepts one that asks for the second.
    if (d.dimension == kTexDim3D && (!caps.has3DTextures || (!caps.hasRenderTo3DTexture && !randomWrite)))
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }

    if (randomWrite && (d.memoryless & kRTMemorylessColor))
    {
        WarningStringWithInstanceID("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not "
                                    "compatible, excluding RenderTextureMemoryles.Color.",
                                    id);
        d.memoryless &= ~kRTMemorylessColor;
    }
    // These two tests leave at most one of the colour and MSAA bits standing. With 4 samples only
    // the MSAA bit can remain, given device support; with 1 sample only the colour bit can.
    if (d.antiAliasing > 1)
        d.memoryless &= ~kRTMemorylessColor;
    if (d.antiAliasing < 2 || !caps.hasMemorylessMSAA)
        d.memoryless &= ~kRTMemorylessMSAA;

    // A depth format counts as a real depth texture only if the device can sample depth, or native
    // shadow maps, in that format.
    const bool depthTexture =
        (format == kRTFormatDepth && caps.hasDepthTextures) || (format == kRTFormatShadowMap && caps.hasNativeShadowMaps);
    // The image of such a texture is its depth surface, so a depth format of 0 would leave nothing
    // to render into or sample.
    if (depthTexture && d.depthFormat == 0)
    {
        WarningStringWithInstanceID("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth "
                                    "buffer. Changing to a 16 bit depth buffer.",
                                    id);
        d.depthFormat = 1;
    }
    // The flag expresses a wish; the chain also needs device support and, for sizes that are not
    // powers of two, full support for those. The descriptor's flag is left alone and only this
    // local decides what the surface gets.
    bool mipChain = (d.flags & kRTFlagMipMap) != 0 && MipMapAllowed(true) && (powerOfTwo || caps.npotSupport == 2);
    const int deviceFormat = DeviceFormatOf(format);
    const bool sRGB = UsesSRGBConversion();

    // Samples.
    int samples = std::clamp(d.antiAliasing, 1, kMaxSamples);
    if (d.depthFormat != 0)
    {
        // Only plain 2D textures, and 2D arrays where the device can multisample them, look for a
        // sample count here. Cubes, volumes and cube arrays with a depth buffer drop to one
        // sample.
        const bool searched = d.dimension == kTexDim2D || (d.dimension == kTexDim2DArray && caps.hasMultisampled2DArrays);
        if (!caps.hasMSAA || !searched)
            samples = 1;
        else
        {
            const uint64_t colorMask =
                (sRGB ? caps.renderTextureSampleCountsSRGB : caps.renderTextureSampleCounts)[deviceFormat];
            const uint64_t depthMask = caps.depthSampleCounts[std::clamp(d.depthFormat, 0, 2)];
            int chosen = 1;
            // Colour and depth are rendered together and must share a count, so the search goes
            // down from the request to the first count both masks hold. Asked for 8, with colour
            // supporting 2 and 4 and depth 2, 4 and 8, it settles on 4; with no common count it
            // stays at 1.
            for (int count = samples; count >= 2; --count)
                if (HasSampleCount(colorMask, count) && HasSampleCount(depthMask, count))
                {
                    chosen = count;
                    break;
                }
            samples = chosen;
        }
    }
    const bool multisampled = samples > 1;
    bool autoResolved = false;
    // A multisampled surface gets no mip chain. If it is bound as a multisampled texture, or the
    // device resolves by itself, shaders read the colour surface directly; otherwise a separate
    // single-sampled resolve surface has to stand in for sampling.
    if (multisampled)
    {
        mipChain = false;
        const bool deviceResolves =
            d.dimension == kTexDim2DArray ? caps.resolvesMultisampled2DArrays : caps.resolvesMultisampledSurfaces;
        autoResolved = d.bindMS != 0 || deviceResolves;
    }

    // Texture ids of the surfaces.
    TextureID colorID = 0;
    TextureID resolveID = 0;
    TextureID depthID = 0;
    bool sampleableDepth = false;
    // The texture id goes to the surface that shaders will read. For depth formats that is the
    // depth surface; a multisampled one gets the id only if it is bound as such or the
    // descriptor's flag asks for it.
    if (IsDepthFormat(format))
    {
        if (d.bindMS != 0 || !multisampled || (d.flags & kRTFlagDepthTextureFromDepthFormat))
            depthID = m_TexID;
    }
    else
    {
        // Exactly one of the colour and resolve surfaces receives the id, so existing uses of the
        // texture need not know whether a resolve takes place.
        if (autoResolved || !multisampled)
            colorID = m_TexID;
        else
            resolveID = m_TexID;
        // Depth can be read beside colour through the second id. A 2D texture must be
        // single-sampled for this; a 2D array may also be multisampled if it is resolved
        // automatically and used for VR. The descriptor's flag on the next test turns it on
        // regardless of these conditions.
        const bool canSampleDepth =
            d.depthFormat != 0 && caps.hasSampleableDepthBuffer &&
            ((d.dimension == kTexDim2DArray && (!multisampled || (autoResolved && d.vrUsage != 0))) ||
             (d.dimension == kTexDim2D && !multisampled));
        if (canSampleDepth || (d.flags & kRTFlagSampleableDepth))
        {
            depthID = m_SecondaryTexID;
            sampleableDepth = true;
        }
    }

    const bool dynamicScale = (d.flags & kRTFlagUseDynamicScale) != 0 && caps.hasDynamicResolution;
    uint32_t colorFlags = 0;
    if (mipChain)
        colorFlags |= kSurfaceMipmaps;
    if (d.flags & kRTFlagAutoGenerateMips)
        colorFlags |= kSurfaceAutoGenerateMips;
    if (sRGB)
        colorFlags |= kSurfaceSRGB;
    if (randomWrite)
        colorFlags |= kColorSurfaceRandomWrite;
    if ((d.flags & kRTFlagAllowVerticalFlip) == 0)
        colorFlags |= kSurfaceFlippedLikeBackBuffer;
    if (d.memoryless & (kRTMemorylessColor | kRTMemorylessMSAA))
        colorFlags |= kSurfaceMemoryless;
    if (dynamicScale)
        colorFlags |= kSurfaceScalable;
    // A depth format still gets a colour surface object, because the binding code works from one
    // and the check after creation requires it, but no memory is asked for it.
    if (IsDepthFormat(format) || (colorID == 0 && !multisampled))
        colorFlags |= kSurfaceNoStorage;
    if (d.vrUsage != 0)
        colorFlags |= kSurfaceMultiview;
    if (d.bindMS != 0)
        colorFlags |= kSurfaceMultisampledTexture;

    uint32_t depthFlags = 0;
    if (format == kRTFormatShadowMap)
    {
        // The device's shadow-comparison flag.
        depthFlags |= kSurfaceShadowCompare;
        d.shadowSamplingMode = kShadowSamplingCompareDepths;
    }
    if (d.flags & kRTFlagDepthSurface)
        depthFlags |= kDepthSurfaceRequested;
    if ((d.flags & kRTFlagAllowVerticalFlip) == 0)
        depthFlags |= kSurfaceFlippedLikeBackBuffer;
    if (d.memoryless & kRTMemorylessDepth)
        depthFlags |= kSurfaceMemoryless;
    if (dynamicScale)
        depthFlags |= kSurfaceScalable;
    // Without a depth format the depth surface is a placeholder that keeps the handle non-null. It
    // is also marked as having no storage unless a texture id was assigned to it.
    if (d.depthFormat == 0)
    {
        depthFlags |= kDepthSurfaceNoDepth;
        if (depthID == 0)
            depthFlags |= kSurfaceNoStorage;
    }
    if (d.vrUsage != 0)
        depthFlags |= kSurfaceMultiview;
    if (d.bindMS != 0 || (multisampled && (d.flags & kRTFlagSampleableDepth)))
        depthFlags |= kSurfaceMultisampledTexture;

    // Everything above needs only capabilities, so without a device the descriptor has already
    // been validated and adjusted when this returns false, with no message.
    if (!hasDevice)
        return false;
    GfxDevice& device = GetGfxDevice();
    m_ColorSurface = device.CreateRenderColorSurface(colorID, d.width, d.height, samples, d.volumeDepth, d.dimension,
                                                     deviceFormat, colorFlags);
    // Made only after the colour surface succeeded, with one sample and otherwise the same shape
    // and format, since it receives the resolved colour. A description that forbids resolving gets
    // none.
    if (m_ColorSurface != nullptr && multisampled && !autoResolved && (d.flags & kRTFlagNoResolveSurface) == 0 &&
        d.bindMS == 0)
        m_ResolveSurface = device.CreateRenderColorSurface(resolveID, d.width, d.height, 1, d.volumeDepth,
                                                           d.dimension, deviceFormat, colorFlags);
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, d.width, d.height, samples, d.volumeDepth, d.dimension,
                                                     d.depthFormat, depthFlags);
    // Kept from the final flags rather than the descriptor, because sampleable multisampled depth
    // sets the flag even when bindMS is 0.
    m_DepthBoundMultisampled = (depthFlags & kSurfaceMultisampledTexture) != 0;
    m_HasSampleableDepth = sampleableDepth;
    // Both surfaces are required. DestroySurfaces frees whichever was made, along with a resolve
    // surface; nothing has been added to the statistics or the owner map yet, so there is nothing
    // else to undo.
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        ErrorStringWithInstanceID("RenderTexture.Create failed", id);
        DestroySurfaces();
        return false;
    }

    // The amount is remembered so that DestroySurfaces subtracts exactly what was added here, even
    // if the descriptor's size would be computed differently by then.
    m_RegisteredMemorySize = GetMemorySize();
    device.GetFrameStats().renderTextureBytes += int64_t(m_RegisteredMemorySize);
    RegisterTextureID(m_TexID, this);
    if (m_HasSampleableDepth)
        RegisterTextureID(m_SecondaryTexID, this);
    device.SetRenderSurfaceName(m_ColorSurface, GetName());
    device.SetRenderSurfaceName(m_DepthSurface, GetName());
    // From here GetActive can recognise this texture when one of its surfaces is bound.
    SurfaceOwners()[m_ColorSurface] = this;
    SurfaceOwners()[m_DepthSurface] = this;
    // Must precede ApplySettings, which reads the stored colour space when it sets up the sampler.
    SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    UpdateTexelSizeAndMipCount(mipChain);
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    // Checking two handles is enough: Create makes a resolve surface only when a colour surface
    // exists. The return also makes a second call do nothing, so the memory statistics are not
    // lowered twice.
    if (m_ColorSurface == nullptr && m_DepthSurface == nullptr)
        return;
    // Entries are removed while the handles still hold their keys; left behind, they would map a
    // destroyed surface to this texture.
    SurfaceOwners().erase(m_ColorSurface);
    SurfaceOwners().erase(m_DepthSurface);
    const bool hasDevice = IsGfxDeviceCreated();
    if (hasDevice)
        GetGfxDevice().GetFrameStats().renderTextureBytes -= int64_t(m_RegisteredMemorySize);
    m_RegisteredMemorySize = 0;
    RenderTextureCameraService& cameras = ServiceRegistry::Get<RenderTextureCameraService>();
    // The camera service hears of each surface before the device destroys it, so it is told about
    // a surface that still exists. The handles are cleared even if the device is already gone.
    for (RenderSurfaceHandle* surface : {&m_ColorSurface, &m_ResolveSurface, &m_DepthSurface})
    {
        if (*surface != nullptr)
            cameras.RenderSurfaceReleased(*surface, this);
        if (*surface != nullptr && hasDevice)
            GetGfxDevice().DestroyRenderSurface(*surface);
        *surface = nullptr;
    }
}

void RenderTexture::Release()
{
    // Looks for any of this texture's surfaces among the bound targets. The first test covers the
    // texture that GetActive reports for slot 0; the others cover further slots, a bound resolve
    // surface and a depth surface bound on its own. One warning is enough, so the search stops at
    // the first hit.
    bool warned = false;
    if (GetActive(0) == this)
    {
        WarningStringWithInstanceID("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        warned = true;
    }
    else if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDevice();
        for (int slot = 0; slot < kMaxColorRenderTargets && !warned; ++slot)
        {
            const RenderSurfaceHandle active = device.GetActiveRenderColorSurface(slot);
            if (active != nullptr && (active == m_ColorSurface || active == m_ResolveSurface || active == m_DepthSurface))
            {
                WarningStringWithInstanceID("Releasing render texture that has a target bound as an active color surface!",
                                            GetInstanceID());
                warned = true;
            }
        }
        if (!warned && m_DepthSurface != nullptr && device.GetActiveRenderDepthSurface() == m_DepthSurface)
        {
            WarningStringWithInstanceID("Releasing render texture that has a target bound as an active depth surface!",
                                        GetInstanceID());
            warned = true;
        }
    }
    // Unbinding comes before destruction: switching targets may still resolve this texture, and
    // the device must not be left with destroyed surfaces bound.
    if (warned)
        SetActive(nullptr);
    DestroySurfaces();
}

void RenderTexture::ApplySettings()
{
    // Anisotropic filtering is turned off for depth images, for textures whose depth is also
    // sampled, and for eye textures. This changes the stored settings, so it takes effect even
    // when no surfaces exist yet.
    if (IsDepthTexture() || m_HasSampleableDepth || (m_Desc.flags & kRTFlagEyeTexture))
        m_TextureSettings.m_Aniso = 0;
    ClampFilterForRenderTextureFormat(m_TextureSettings, m_Desc.colorFormat);
    // Without surfaces the device has no texture to set: Create applies the settings. (Setting them
    // first would make the device a texture record of its own under the id, which nothing frees.)
    if (!IsCreated())
        return;
    const bool mips = HasMipMap();
    // The stored colour space matters only in linear rendering; in any other mode the sampler is
    // set up with 0.
    const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? GetStoredColorSpace() : 0;
    const bool npot = !IsPowerOfTwo(m_Desc.width) || !IsPowerOfTwo(m_Desc.height);
    ApplySamplerSettingsOnDevice(m_TextureSettings, m_TexID, m_Desc.dimension, mips, colorSpace,
                                 m_Desc.shadowSamplingMode, npot);
    // Sampleable depth is a separate device texture under its own id, so it needs the same sampler
    // state set a second time.
    if (m_HasSampleableDepth)
        ApplySamplerSettingsOnDevice(m_TextureSettings, m_SecondaryTexID, m_Desc.dimension, mips, colorSpace,
                                     m_Desc.shadowSamplingMode, npot);
}

// Queries and surface operations ----------------------------------------------------

uint64_t RenderTexture::ComputeMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                          int dimension, bool mipmapped)
{
    // Adds colour and depth for one sample per pixel. A 256 by 256 texture with 4 colour bytes and
    // 4 depth bytes gives 262144 + 262144 = 524288 bytes. Negative sizes count as zero, and the
    // widening before the product keeps large sizes from overflowing an int.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint64_t pixels = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    int colorBytes = colorFormat >= 0 && colorFormat < kRenderTextureFormatCount ? kColorBytesPerPixel[colorFormat] : 0;
    // When the device stores these formats as real depth textures the colour surface has no memory
    // of its own, so just the depth part is counted.
    if ((colorFormat == kRTFormatDepth && caps.hasDepthTextures) ||
        (colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMaps))
        colorBytes = 0;
    uint64_t color = pixels * uint64_t(colorBytes);
    if (dimension == kTexDim3D || dimension == kTexDim2DArray || dimension == kTexDimCubeArray)
        color *= uint64_t(std::max(volumeDepth, 1));
    else if (dimension == kTexDimCube)
        color *= 6;
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... tends to
    // 1/3. The 262144 colour bytes of the example become 349525.
    if (mipmapped && caps.hasMipmappedRenderTargets)
        color += color / 3;
    return color + pixels * uint64_t(kDepthBytesPerPixel[std::clamp(depthFormat, 0, 2)]);
}

uint64_t RenderTexture::GetMemorySize() const
{
    // Multiplies by the samples asked for in the descriptor, not the count Create settled on, so
    // this is an estimate: the 524288 bytes of a 256 by 256 texture become 2097152 with 4 samples.
    return ComputeMemorySize(m_Desc.width, m_Desc.height, m_Desc.volumeDepth, m_Desc.colorFormat, m_Desc.depthFormat,
                             m_Desc.dimension, (m_Desc.flags & kRTFlagMipMap) != 0) *
           uint64_t(std::max(m_Desc.antiAliasing, 1));
}

RenderTexture* RenderTexture::FindSurfaceOwner(RenderSurfaceHandle surface)
{
    if (surface == nullptr)
        return nullptr;
    const SurfaceOwnerMap& owners = SurfaceOwners();
    const auto found = owners.find(surface);
    return found != owners.end() ? found->second : nullptr;
}

size_t RenderTexture::GetLiveCount()
{
    return gLiveCount;
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        // The resolve surface holds a copy of the same colour, so both are discarded together.
        device.DiscardContents(m_ColorSurface);
        device.DiscardContents(m_ResolveSurface);
    }
    if (depth)
        device.DiscardContents(m_DepthSurface);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // Does nothing for textures without a separate resolve surface, which lets SetActiveSurfaces
    // call it without first checking how the device resolves.
    if (m_ResolveSurface != nullptr && m_ColorSurface != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().ResolveColorSurface(m_ColorSurface, m_ResolveSurface);
}

void RenderTexture::GenerateMips()
{
    // Refuses in three cases, each with its own message: no surface yet, no mip chain requested,
    // or a chain that the device already fills automatically.
    if (m_ColorSurface == nullptr)
    {
        ErrorStringWithInstanceID("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does "
                                  "not have a color surface.",
                                  GetInstanceID());
        return;
    }
    if ((m_Desc.flags & kRTFlagMipMap) == 0)
    {
        ErrorStringWithInstanceID(
            "RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap to true).",
            GetInstanceID());
        return;
    }
    if (m_Desc.flags & kRTFlagAutoGenerateMips)
    {
        ErrorStringWithInstanceID("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated "
                                  "automatically (set autoGenerateMips to false to disable that behavior).",
                                  GetInstanceID());
        return;
    }
    if (IsGfxDeviceCreated())
        GetGfxDevice().GenerateMips(m_ColorSurface);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    // Grabbing into a texture that does not exist yet creates it first. A multisampled texture
    // receives the pixels in its resolve surface, the one that is sampled.
    if (!Create() || !IsGfxDeviceCreated())
        return;
    ClampRect(x, y, width, height);
    const RenderSurfaceHandle target = m_Desc.antiAliasing > 1 ? m_ResolveSurface : m_ColorSurface;
    if (target == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthSurface, {x, y, width, height});
    ++device.GetFrameStats().grabs;
}

void RenderTexture::ClampRect(int& x, int& y, int& width, int& height) const
{
    // A negative origin is moved to 0 and the size shrinks by the part cut off: x of -10 with
    // width 100 becomes x of 0 with width 90.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Desc.width);
    height = std::min(height, m_Desc.height);
}

bool RenderTexture::NeedsVerticalFlip() const
{
    // Applies only where the device's texture origin is at the bottom. SetActiveSurfaces uses the
    // answer to invert the projection while such a texture is bound.
    return (m_Desc.flags & kRTFlagAllowVerticalFlip) != 0 && !GetGraphicsCaps().textureOriginAtTop;
}

void RenderTexture::CorrectVerticalTexelSize(bool positive)
{
    if (GetGraphicsCaps().textureOriginAtTop)
        return;
    // Sets the sign from the magnitude, so repeated calls with the same argument give the same
    // result. UpdateTexelSizeAndMipCount writes a positive value again.
    m_TexelSizeY = positive ? std::fabs(m_TexelSizeY) : -std::fabs(m_TexelSizeY);
}

int RenderTexture::GetScaledWidth() const
{
    // Rounds up, so a partly covered pixel is included: width 101 at scale 0.5 gives 51.
    // SetActiveSurfaces rounds its viewport the same way, and the two need to agree.
    if ((m_Desc.flags & kRTFlagUseDynamicScale) && GetGraphicsCaps().hasDynamicResolution)
        return int(std::ceil(float(m_Desc.width) * GetRenderSurfaceScaleManager().GetWidthScale()));
    return m_Desc.width;
}

int RenderTexture::GetScaledHeight() const
{
    if ((m_Desc.flags & kRTFlagUseDynamicScale) && GetGraphicsCaps().hasDynamicResolution)
        return int(std::ceil(float(m_Desc.height) * GetRenderSurfaceScaleManager().GetHeightScale()));
    return m_Desc.height;
}

void RenderTexture::SetAsTextureProperty(int propertyID, ShaderPropertySheet& properties) const
{
    properties.AssignTextureWithScaleOffset(TexturePropertyName(propertyID), this, Vector2f(1.0f, 1.0f),
                                            Vector2f(0.0f, 0.0f));
}

// Binding ----------------------------------------------------------------------------

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice, uint32_t flags)
{
    // A texture that cannot be created is treated as null, which binds the back buffer instead of
    // leaving the previous target in place.
    if (texture != nullptr && (!texture->Create() || !texture->IsCreated()))
        texture = nullptr;
    if (texture == nullptr)
        return SetActiveSurfaces(1, nullptr, nullptr, nullptr, 0, cubeFace, depthSlice, flags);
    // SetActiveSurfaces limits the level by the surface's size alone and cannot tell that the
    // chain is absent, so the level is forced to 0 here.
    if (!texture->HasMipMap())
        mipLevel = 0;
    const RenderSurfaceHandle color = texture->m_ColorSurface;
    return SetActiveSurfaces(1, &color, texture->m_DepthSurface, texture, mipLevel, cubeFace, depthSlice, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice,
                                      uint32_t flags)
{
    // Without a device there is nothing to bind, and this counts as success.
    if (!IsGfxDeviceCreated())
        return true;
    GfxDevice& device = GetGfxDevice();
    RenderTargetSetup setup = {};
    // At least one colour slot is filled even for a count of 0, and missing handles in the loop
    // below become the back buffer. The upper bound keeps the writes inside the setup's fixed
    // arrays.
    setup.colorCount = std::clamp(count, 1, kMaxColorRenderTargets);
    for (int i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceHandle surface = colors != nullptr ? colors[i] : nullptr;
        setup.color[i] = surface != nullptr ? surface : device.GetBackBufferColorSurface();
        if (setup.color[i] != nullptr)
            TakeActions(*setup.color[i], (flags & kRTSetActiveDontLoadColor) != 0, setup.colorLoadAction[i],
                        setup.colorStoreAction[i]);
    }
    setup.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
    if (setup.depth != nullptr)
        TakeActions(*setup.depth, (flags & kRTSetActiveDontLoadDepth) != 0, setup.depthLoadAction,
                    setup.depthStoreAction);
    const RenderSurfaceHandle first = setup.color[0];
    const bool backBuffer = first == nullptr || first->isBackBuffer;
    // The level is limited to the full chain of the first target: for 256 by 256 that is 9 levels,
    // so a request for 12 becomes 8. The back buffer has level 0 only.
    const int mipCount = backBuffer ? 1 : CalculateMipMapCount3D(first->width, first->height, 1);
    setup.mipLevel = std::clamp(mipLevel, 0, mipCount - 1);
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.flags = DeviceTargetFlags(flags);

    // Must run before SetRenderTargets, since it asks the device which targets are still bound.
    // Textures about to be unbound get their samples resolved now so that later sampling sees the
    // finished image.
    if ((flags & kRTSetActiveNoResolve) == 0)
    {
        const int activeCount = device.GetActiveRenderTargetCount();
        for (int slot = 0; slot < activeCount && slot < kMaxColorRenderTargets; ++slot)
        {
            const RenderSurfaceHandle active = device.GetActiveRenderColorSurface(slot);
            const bool stays = std::find(setup.color, setup.color + setup.colorCount, active) !=
                               setup.color + setup.colorCount;
            // A target that remains bound is still being rendered to, so its resolve waits, unless
            // the caller asks for it with kRTSetActiveResolveBound.
            if (stays && (flags & kRTSetActiveResolveBound) == 0)
                continue;
            // The conditions match those under which Create makes a resolve surface, apart from
            // devices that resolve by themselves; there the call finds no resolve surface and
            // returns.
            RenderTexture* owner = GetActive(slot);
            if (owner != nullptr && owner->m_Desc.antiAliasing > 1 &&
                (owner->m_Desc.flags & kRTFlagNoResolveSurface) == 0 && owner->m_Desc.bindMS == 0)
                owner->ResolveAntiAliasedSurface();
        }
    }
    device.SetRenderTargets(setup);

    if ((flags & kRTSetActiveKeepViewport) == 0 && first != nullptr)
    {
        // Each level halves the sides, down to 1: a 256 by 64 target at level 7 gets 2 by 1. A
        // scalable surface is then reduced by the current dynamic-resolution factors, as only that
        // part is rendered.
        int width = std::max(first->width >> setup.mipLevel, 1);
        int height = std::max(first->height >> setup.mipLevel, 1);
        if (first->flags & kSurfaceScalable)
        {
            const RenderSurfaceScaleManager& scale = GetRenderSurfaceScaleManager();
            width = int(std::ceil(float(width) * scale.GetWidthScale()));
            height = int(std::ceil(float(height) * scale.GetHeightScale()));
        }
        // An ordinary texture gets a viewport covering the whole level. The back buffer, and any
        // target in stereo mode, asks the current camera first, as its viewport may cover just
        // part of the target.
        const RenderBufferManager* pool = GetRenderBufferManager();
        const bool stereo = pool != nullptr && pool->GetStereoRenderingMode() != 0;
        const RectInt viewport = !backBuffer && !stereo
                                     ? RectInt{0, 0, width, height}
                                     : CameraOrScreenViewport(backBuffer ? nullptr : texture, stereo, width, height);
        device.SetViewport(viewport);
    }
    // Set on every binding, also to false, so that inversion for one texture does not carry over
    // to the next target.
    device.SetInvertProjectionMatrix(!backBuffer && texture != nullptr && texture->NeedsVerticalFlip());
    return true;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    if (!IsGfxDeviceCreated())
        return nullptr;
    const GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(index);
    // An empty colour slot falls back to the bound depth surface, so a depth-only binding is still
    // traced to its texture. The back buffer gives null, as it belongs to no render texture.
    if (surface == nullptr)
        surface = device.GetActiveRenderDepthSurface();
    if (surface == nullptr || surface->isBackBuffer)
        return nullptr;
    return FindSurfaceOwner(surface);
}

void RenderTexture::ReleaseAll()
{
    // Unbinding first keeps the loop from warning about an active texture. Release does not touch
    // the list links, so following m_Next afterwards works, and the textures stay listed with
    // their descriptors, ready for Create.
    SetActive(nullptr);
    for (RenderTexture* texture = gListHead; texture != nullptr; texture = texture->m_Next)
        texture->Release();
}

// Setters ------------------------------------------------------------------------------

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    // Returns true when the change may go ahead and false, after reporting, when surfaces exist.
    // Surfaces are made from the descriptor, so changing it under them would make the two
    // disagree; callers must Release first.
    if (!IsCreated())
        return true;
    ErrorStringWithInstanceID(message, GetInstanceID());
    return false;
}

void RenderTexture::SetWidth(int width)
{
    if (!RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Desc.width = width;
    // Texel size and mip count both derive from the sides, so they are recomputed at every size
    // change.
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

void RenderTexture::SetHeight(int height)
{
    if (!RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Desc.height = height;
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples < 1)
    {
        ErrorStringWithInstanceID("Invalid antiAliasing value (must be at least 1)", GetInstanceID());
        return;
    }
    // Setting the value already in place returns silently even on a created texture; only a real
    // change is reported. The order of the two tests matters for this, and several setters below
    // follow it.
    if (samples == m_Desc.antiAliasing ||
        !RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_Desc.antiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_Desc.volumeDepth ||
        !RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_Desc.volumeDepth = depth;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension < kTexDim2D || dimension > kTexDimCubeArray)
    {
        ErrorStringWithInstanceID(FormatString("Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, "
                                               "2DArray, CubeArray are supported)",
                                               dimension),
                                  GetInstanceID());
        return;
    }
    if (dimension == m_Desc.dimension ||
        !RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Desc.dimension = dimension;
}

void RenderTexture::SetColorFormat(int format)
{
    // The default format is replaced right away, so later format comparisons in this class see the
    // real one. Without a device the value goes on to the range check as it is.
    if (format == kRTFormatDefault && IsGfxDeviceCreated())
        format = GetGfxDevice().GetDefaultRenderTextureFormat();
    if (format < 0 || format >= kRenderTextureFormatCount)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (!RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_Desc.colorFormat = format;
    if (IsDepthTexture() || (m_Desc.flags & kRTFlagEyeTexture))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (format < 0 || format > 2)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (format == m_Desc.depthFormat ||
        !RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_Desc.depthFormat = format;
}

void RenderTexture::SetFlagBits(uint32_t mask, bool set)
{
    m_Desc.flags = set ? m_Desc.flags | mask : m_Desc.flags & ~mask;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (!RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    // Stores what the device permits rather than what was asked, so the flag can stay off after a
    // request for mip maps.
    SetFlagBits(kRTFlagMipMap, MipMapAllowed(mipMap));
    UpdateTexelSizeAndMipCount((m_Desc.flags & kRTFlagMipMap) != 0);
}

void RenderTexture::SetAutoGenerateMips(bool generate)
{
    if (generate == ((m_Desc.flags & kRTFlagAutoGenerateMips) != 0) ||
        !RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    SetFlagBits(kRTFlagAutoGenerateMips, generate);
}

void RenderTexture::SetSRGB(bool sRGB)
{
    if (sRGB == ((m_Desc.flags & kRTFlagSRGB) != 0) ||
        !RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    SetFlagBits(kRTFlagSRGB, sRGB);
}

void RenderTexture::SetUseDynamicScale(bool useDynamicScale)
{
    if (useDynamicScale == ((m_Desc.flags & kRTFlagUseDynamicScale) != 0) ||
        !RefuseWhenCreated("Setting dynamic scaling of already created render texture is not supported!"))
        return;
    SetFlagBits(kRTFlagUseDynamicScale, useDynamicScale);
}

void RenderTexture::SetBindMS(bool bindMS)
{
    // Turning it on needs a 2D texture; turning it off is accepted for any dimension.
    if (bindMS && m_Desc.dimension != kTexDim2D)
    {
        ErrorStringWithInstanceID("Invalid operation for this texture type", GetInstanceID());
        return;
    }
    if (bindMS == (m_Desc.bindMS != 0) ||
        !RefuseWhenCreated("Setting bind as Texture2DMS of already created render texture is not supported!"))
        return;
    m_Desc.bindMS = bindMS ? 1 : 0;
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    // Other formats ignore the call. Unlike the setters above, it works on a created texture,
    // because the mode is sampler state that ApplySettings can send again without remaking the
    // surfaces.
    if (m_Desc.colorFormat != kRTFormatShadowMap || mode == m_Desc.shadowSamplingMode)
        return;
    m_Desc.shadowSamplingMode = mode;
    ApplySettings();
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDescriptor& desc)
{
    if (!RefuseWhenCreated("Setting render texture desc of already created render texture is not supported!"))
        return;
    // The whole copy comes first since SetMipMap and SetBindMS consult the dimension already
    // stored. The setters then refine the copy: texel size and mip count are recomputed, a default
    // colour format is replaced, and mip maps the device cannot provide are switched off.
    m_Desc = desc;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetColorFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & kRTFlagMipMap) != 0);
    SetSRGB((desc.flags & kRTFlagSRGB) != 0);
    SetFlagBits(kRTFlagDepthTextureFromDepthFormat, (desc.flags & kRTFlagDepthTextureFromDepthFormat) != 0);
    SetAntiAliasing(desc.antiAliasing);
    SetBindMS(desc.bindMS != 0);
    // The mode has meaning for shadow maps only, so a value copied in with another format is
    // cleared. This runs after SetColorFormat, when the final format is known.
    if (m_Desc.colorFormat != kRTFormatShadowMap)
        m_Desc.shadowSamplingMode = kShadowSamplingNone;
    SetDimension(desc.dimension);
}

// Serialized form ------------------------------------------------------------------

template<typename TransferFunction>
void RenderTexture::TransferFields(TransferFunction& transfer)
{
    // The names and their order form the stored layout, so moving or renaming one affects data
    // already saved. The same code serves reading and writing, and values read here are brought
    // into range later by AwakeAfterLoad.
    transfer.Transfer(m_Desc.width, "m_Width");
    transfer.Transfer(m_Desc.height, "m_Height");
    transfer.Transfer(m_Desc.antiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_Desc.depthFormat, "m_DepthFormat");
    transfer.Transfer(m_Desc.colorFormat, "m_ColorFormat");
    // Single bits of a flag word cannot be transferred by reference, so each passes through a
    // local bool that holds the current value for writing and receives the new one when reading.
    bool mipMap = (m_Desc.flags & kRTFlagMipMap) != 0;
    bool generateMips = (m_Desc.flags & kRTFlagAutoGenerateMips) != 0;
    bool sRGB = (m_Desc.flags & kRTFlagSRGB) != 0;
    bool dynamicScale = (m_Desc.flags & kRTFlagUseDynamicScale) != 0;
    bool bindMS = m_Desc.bindMS != 0;
    transfer.Transfer(mipMap, "m_MipMap");
    transfer.Transfer(generateMips, "m_GenerateMips");
    transfer.Transfer(sRGB, "m_SRGB");
    transfer.Transfer(dynamicScale, "m_UseDynamicScale");
    transfer.Transfer(bindMS, "m_BindMS");
    // Pads after the run of five bools so that the settings that follow start aligned.
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_Desc.dimension, "m_Dimension");
    transfer.Transfer(m_Desc.volumeDepth, "m_VolumeDepth");
    // When writing, this puts back the same bits; when reading, it stores the loaded ones. Device
    // support for mip maps is not considered here, as Create decides that when it makes the
    // surface.
    SetFlagBits(kRTFlagMipMap, mipMap);
    SetFlagBits(kRTFlagAutoGenerateMips, generateMips);
    SetFlagBits(kRTFlagSRGB, sRGB);
    SetFlagBits(kRTFlagUseDynamicScale, dynamicScale);
    m_Desc.bindMS = bindMS ? 1 : 0;
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(RenderTexture, Texture)
