/*
 * Keeps one heap record per texture id, reached through TextureIdMap, and creates the Metal
 * textures of render surfaces. A new surface texture is held twice: by a retain count in the
 * surface's field and by a shared pointer in the id's record, so either can go first. The surface
 * creators build a descriptor, make the main texture unless the surface brought one, register it,
 * and then add the resolve texture that a multisampled surface needs. Registration must come
 * before the secondary texture or the shadow comparison is set, because both are written into the
 * record. The format tables translate engine formats to Metal pixel formats, with 0 for those
 * without one.
 */
#include "Runtime/GfxDevice/metal/MetalTextures.h"

#include <algorithm>
#include <unordered_set>

#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// The ids that have a record, so that the device's end frees the records still registered.
std::unordered_set<TextureID>& IdsWithRecords()
{
    static std::unordered_set<TextureID> s_Ids;
    return s_Ids;
}
}

MetalTextureEntry* GetMetalTextureEntry(TextureID id)
{
    // The map stores the record's address as an integer. The pointer is good until RemoveTextureID
    // deletes the record.
    return reinterpret_cast<MetalTextureEntry*>(TextureIdMap::QueryNativeTexture(id));
}

void SetTextureForID(TextureID id, std::shared_ptr<MTLTexture> texture)
{
    if (MetalTextureEntry* entry = GetMetalTextureEntry(id))
    {
        // The sampler key is left alone, so an id keeps its sampling parameters when its texture
        // is replaced.
        entry->texture = std::move(texture);
        entry->secondaryTexture = nullptr;
        return;
    }
    MetalTextureEntry* entry = FENRA_NEW(MetalTextureEntry, kMemGfxDevice)();
    entry->texture = std::move(texture);
    // Without a map (or when another thread registered the id first) the record is not kept.
    if (TextureIdMap::Update(id, reinterpret_cast<intptr_t>(entry)) != reinterpret_cast<intptr_t>(entry))
        FENRA_DELETE(entry, kMemGfxDevice);
    else
        IdsWithRecords().insert(id);
}

void SetSecondaryTextureForID(TextureID id, std::shared_ptr<MTLTexture> texture)
{
    if (MetalTextureEntry* entry = GetMetalTextureEntry(id))
        entry->secondaryTexture = std::move(texture);
}

void RemoveTextureID(TextureID id)
{
    MetalTextureEntry* entry = GetMetalTextureEntry(id);
    if (entry == nullptr)
        return;
    // Out of the map before it is deleted, so that a lookup cannot return a freed record. A
    // surface holding the texture keeps its own count.
    TextureIdMap::Remove(id);
    IdsWithRecords().erase(id);
    FENRA_DELETE(entry, kMemGfxDevice);
}

void RemoveAllTextureIDs()
{
    // Works on a copy, because RemoveTextureID erases from the set and would invalidate the
    // iterator of a loop over it.
    const std::unordered_set<TextureID> ids = IdsWithRecords();
    for (TextureID id : ids)
        RemoveTextureID(id);
    // RemoveTextureID returns early for an id the map no longer knows and leaves it in the set;
    // this drops such leftovers.
    IdsWithRecords().clear();
}

void StoreSurfaceTexture(MTLTexture*& field, MTLTexture* texture)
{
    if (field == texture)
        return;
    // The new texture is retained before the old one is released, in case the old one's release
    // would free the last thing holding the new one.
    if (texture != nullptr)
        texture->retain();
    if (field != nullptr)
        field->release();
    field = texture;
}

namespace
{
template <typename Visit>
void ForEachSurfaceTexture(RenderSurfaceBase* surface, Visit visit)
{
    if (surface == nullptr)
        return;
    RenderSurfaceMetal* metal = AsMetal(surface);
    // The visitor gets a reference to the field itself, so it can replace the pointer. A texture
    // held in two fields is visited twice, which matches its one count per field.
    visit(metal->texture);
    visit(metal->secondaryTexture);
    if (RenderSurfaceMetalDepth* depth = AsMetalDepth(surface))
    {
        visit(depth->depthResolveTexture);
        visit(depth->stencilResolveTexture);
    }
}
}

void ReleaseSurfaceTextures(RenderSurfaceBase* surface)
{
    // The fields end up null, so a second call on the same record releases nothing.
    ForEachSurfaceTexture(surface, [](MTLTexture*& field) { StoreSurfaceTexture(field, nullptr); });
}

void RetainCopiedSurfaceTextures(RenderSurfaceBase* surface)
{
    // To be called once per copy: without it both records would release the same counts, and the
    // texture would go while one still points at it.
    ForEachSurfaceTexture(surface, [](MTLTexture*& field) {
        if (field != nullptr)
            field->retain();
    });
}

std::shared_ptr<MTLTexture> SharedTexture(MTLTexture* texture)
{
    // Joins the ownership the texture already has; a shared pointer built from the raw pointer
    // would start a second count and free it twice.
    return texture != nullptr ? texture->shared_from_this() : nullptr;
}

uint16_t RenderTexturePixelFormat(int renderTextureFormat, bool sRGB)
{
    // Linear and sRGB per render texture format 0 to 27.
    constexpr uint16_t kFormats[28][2] = {
        {80, 81}, {0, 0}, {115, 115}, {0, 0}, {40, 40}, {42, 42}, {41, 41}, {70, 71}, {90, 90}, {92, 92},
        {110, 110}, {125, 125}, {105, 105}, {65, 65}, {55, 55}, {25, 25}, {10, 11}, {123, 123}, {103, 103},
        {53, 53}, {80, 81}, {0, 0}, {92, 92}, {60, 60}, {113, 113}, {30, 31}, {552, 553}, {554, 555},
    };
    // Formats without an sRGB variant repeat the linear value, so asking for sRGB is harmless
    // there: format 2 gives 115 either way, format 0 gives 80 or 81.
    if (renderTextureFormat < 0 || renderTextureFormat >= 28)
        return 0;
    return kFormats[renderTextureFormat][sRGB ? 1 : 0];
}

uint16_t UploadPixelFormat(int textureFormat, bool sRGB, int* uploadTextureFormat)
{
    // Stays the format itself unless a case names another. Format 3, for example, must be
    // converted to 4 and then uploads as 70, or 71 in sRGB.
    int upload = textureFormat;
    uint16_t linear = 0, srgb = 0;
    switch (textureFormat)
    {
    case 1: linear = srgb = 1; break;
    case 2: upload = 13; linear = srgb = 42; break;
    case 13: linear = srgb = 42; break;
    case 3: case 5: case 8: upload = 4; linear = 70; srgb = 71; break;
    case 4: linear = 70; srgb = 71; break;
    case 6: case 20: linear = srgb = 125; break;
    case 7: linear = srgb = 40; break;
    case 9: linear = srgb = 20; break;
    case 14: linear = 80; srgb = 81; break;
    case 15: linear = srgb = 25; break;
    case 16: linear = srgb = 65; break;
    case 17: linear = srgb = 115; break;
    case 18: linear = srgb = 55; break;
    case 19: linear = srgb = 105; break;
    case 21: linear = srgb = 240; break;
    case 22: linear = srgb = 93; break;
    case 30: linear = 160; srgb = 161; break;
    case 31: linear = 164; srgb = 165; break;
    case 32: linear = 162; srgb = 163; break;
    case 33: linear = 166; srgb = 167; break;
    case 34: case 45: linear = 180; srgb = 181; break;
    case 41: linear = srgb = 170; break;
    case 42: linear = srgb = 172; break;
    case 43: linear = srgb = 174; break;
    case 44: linear = srgb = 176; break;
    case 46: linear = 182; srgb = 183; break;
    case 47: linear = 178; srgb = 179; break;
    case 62: linear = 30; srgb = 31; break;
    case 63: linear = 10; srgb = 11; break;
    default:
        if (textureFormat >= 48 && textureFormat <= 59)
        {
            constexpr uint16_t kASTCLinear[6] = {204, 206, 208, 212, 216, 218};
            constexpr uint16_t kASTCSRGB[6] = {186, 188, 190, 194, 198, 200};
            // Two runs of six formats share the six block sizes: 48 and 54 both take entry 0, and
            // 57 takes entry 3, which is 212 linear and 194 sRGB.
            const int size = (textureFormat - 48) % 6;
            linear = kASTCLinear[size];
            srgb = kASTCSRGB[size];
        }
        break;
    }
    if (uploadTextureFormat != nullptr)
        *uploadTextureFormat = upload;
    return sRGB ? srgb : linear;
}

int TextureFormatOfPixelFormat(uint16_t pixelFormat)
{
    // The engine formats that upload unconverted, by the pixel format they upload as.
    constexpr int kFormats[] = {1, 4, 9, 13, 7, 14, 15, 16, 17, 18, 19, 20, 22, 62, 63};
    // Formats that share a pixel format with a listed one are left out, so the answer is unique:
    // 125 gives 20 and not 6, and 42 gives 13 and not 2.
    for (int format : kFormats)
    {
        int upload = 0;
        if (UploadPixelFormat(format, false, &upload) == pixelFormat || UploadPixelFormat(format, true, &upload) == pixelFormat)
            return format;
    }
    return 0;
}

namespace
{
uint32_t FullMipChain(uint32_t width, uint32_t height, uint32_t depth)
{
    // The 1 keeps zero sizes at one level. A size of 256 x 64 gives 9 levels, and 5 gives 3 (5, 2,
    // 1).
    uint32_t size = std::max({width, height, depth, 1u});
    uint32_t levels = 1;
    while (size > 1)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}

// The descriptor of a render surface's main texture.
MTLTextureDescriptor SurfaceDescriptor(MTLDevice& device, const RenderSurfaceMetal& surface, uint16_t pixelFormat)
{
    MTLTextureDescriptor descriptor;
    int dimension = surface.dimension;
    // A depth surface is never made as a volume; it becomes a plain 2D texture.
    if (!surface.isColor && dimension == kTexDim3D)
        dimension = kTexDim2D;
    const uint32_t requested = (surface.resolveState & kMetalResolveSingleSample) != 0
                                   ? 1u
                                   : static_cast<uint32_t>(std::max(surface.samples, 1));
    // Asking for 8 samples gives 4, and a count the device does not support also becomes 4.
    const uint32_t samples = std::min(requested, 4u);
    descriptor.sampleCount = device.supportsTextureSampleCount(static_cast<int>(samples)) ? samples : 4;
    descriptor.width = static_cast<uint32_t>(std::max(surface.width, 1));
    descriptor.height = static_cast<uint32_t>(std::max(surface.height, 1));
    descriptor.pixelFormat = pixelFormat;
    // The back buffer's depth keeps its rows as the drawable does.
    descriptor.rowsBottomUp = surface.isBackBuffer != 0;
    switch (dimension)
    {
    case kTexDim3D:
        descriptor.textureType = MTLTextureType3D;
        descriptor.depth = static_cast<uint32_t>(std::max(surface.depth, 1));
        break;
    case kTexDimCube: descriptor.textureType = MTLTextureTypeCube; break;
    case kTexDim2DArray:
        descriptor.textureType = MTLTextureType2DArray;
        descriptor.arrayLength = static_cast<uint32_t>(std::max(surface.depth, 1));
        break;
    default:
        descriptor.textureType = descriptor.sampleCount > 1 ? MTLTextureType2DMultisample : MTLTextureType2D;
        break;
    }
    // A multisampled texture gets one level. Depth counts for a volume only: 8 x 8 x 32 has 6
    // levels, while an array of 32 layers of 8 x 8 has 4.
    descriptor.mipmapLevelCount =
        (surface.flags & kSurfaceMipmaps) != 0 && descriptor.sampleCount == 1
            ? FullMipChain(descriptor.width, descriptor.height,
                           descriptor.textureType == MTLTextureType3D ? descriptor.depth : 1)
            : 1;
    descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView;
    // A random-write target is written by shaders too.
    if (surface.isColor && (surface.flags & kColorSurfaceRandomWrite) != 0)
        descriptor.usage |= MTLTextureUsageShaderWrite;
    descriptor.storageMode = MTLStorageModePrivate;
    return descriptor;
}

// The single-sampled texture a multisampled one resolves into.
std::shared_ptr<MTLTexture> NewResolveTexture(MTLDevice& device, MTLTextureDescriptor descriptor,
                                              const MTLTexture& main)
{
    // The descriptor is a copy, so the caller's stays multisampled. The type has to follow the
    // sample count down.
    descriptor.sampleCount = 1;
    if (descriptor.textureType == MTLTextureType2DMultisample)
        descriptor.textureType = MTLTextureType2D;
    descriptor.storageMode = MTLStorageModePrivate;
    std::shared_ptr<MTLTexture> resolve = device.newTextureWithDescriptor(descriptor);
    if (resolve != nullptr && !main.label().empty())
        resolve->setLabel(main.label() + " resolved");
    return resolve;
}

// The surface's own texture, registered for its texture id, unless it has one already.
bool CreateMainSurfaceTexture(MTLDevice& device, RenderSurfaceMetal& surface, const MTLTextureDescriptor& descriptor)
{
    if (surface.texture != nullptr)
        return true;
    std::shared_ptr<MTLTexture> texture = device.newTextureWithDescriptor(descriptor);
    if (texture == nullptr)
        return false;
    // The surface takes its count first, so the texture outlives the local pointer even when the
    // id's record is not kept.
    StoreSurfaceTexture(surface.texture, texture.get());
    if (surface.textureID != 0)
        SetTextureForID(surface.textureID, texture);
    return true;
}
}

bool CreateColorSurfaceTextures(MTLDevice& device, RenderSurfaceMetal& surface, int renderTextureFormat)
{
    if ((surface.flags & kSurfaceNoStorage) != 0)
        return true;
    const uint16_t pixelFormat = RenderTexturePixelFormat(renderTextureFormat, (surface.flags & kSurfaceSRGB) != 0);
    const MTLTextureDescriptor descriptor = SurfaceDescriptor(device, surface, pixelFormat);
    if (!CreateMainSurfaceTexture(device, surface, descriptor))
        return false;
    // Asked of the texture and not of the descriptor, since a surface that brought its own texture
    // may differ from it. A surface flagged as a multisampled texture gets no resolve texture.
    if (surface.texture->sampleCount() > 1 && (surface.flags & kSurfaceMultisampledTexture) == 0)
    {
        std::shared_ptr<MTLTexture> resolve = NewResolveTexture(device, descriptor, *surface.texture);
        StoreSurfaceTexture(surface.secondaryTexture, resolve.get());
        if (surface.textureID != 0)
            SetSecondaryTextureForID(surface.textureID, resolve);
    }
    return true;
}

bool CreateDepthSurfaceTextures(MTLDevice& device, RenderSurfaceMetalDepth& surface, int depthKind)
{
    // Recorded before the early return, so a surface without storage still knows its kind.
    surface.depthKind = depthKind;
    if ((surface.flags & kSurfaceNoStorage) != 0 || depthKind == 0)
        return true;
    // One combined depth-stencil texture serves as both the depth and the stencil
    // texture: a pass cannot take separate depth and stencil images over Vulkan.
    const uint16_t pixelFormat = depthKind == 2 ? MTLPixelFormatDepth32Float_Stencil8 : MTLPixelFormatDepth32Float;
    const MTLTextureDescriptor descriptor = SurfaceDescriptor(device, surface, pixelFormat);
    if (!CreateMainSurfaceTexture(device, surface, descriptor))
        return false;
    MetalTextureEntry* entry = surface.textureID != 0 ? GetMetalTextureEntry(surface.textureID) : nullptr;
    // Kept in the record's sampler key, from where SetTexture picks a comparing sampler for this
    // texture.
    if (entry != nullptr && (surface.flags & kSurfaceShadowCompare) != 0)
        entry->samplerKey[kMetalSamplerKeyCompare] = kMetalShadowCompareFunction;
    // The same texture in a second field takes a second count, which ReleaseSurfaceTextures gives
    // back.
    if (depthKind == 2)
        StoreSurfaceTexture(surface.secondaryTexture, surface.texture);
    if (surface.texture->sampleCount() > 1 && (surface.flags & kSurfaceMultisampledTexture) == 0)
    {
        std::shared_ptr<MTLTexture> resolve = NewResolveTexture(device, descriptor, *surface.texture);
        StoreSurfaceTexture(surface.depthResolveTexture, resolve.get());
        // For kind 1 the null also releases a stencil texture left from before.
        StoreSurfaceTexture(surface.stencilResolveTexture, depthKind == 2 ? resolve.get() : nullptr);
    }
    return true;
}

void CreateSingleSampleDepthTextures(MTLDevice& device, RenderSurfaceMetalDepth& surface, int depthKind)
{
    surface.depthKind = depthKind;
    if ((surface.resolveState & kMetalResolveSingleSample) == 0 || surface.texture == nullptr)
        return;
    // The flag checked above makes the descriptor single-sampled, and the format is taken from the
    // main texture so that the two match.
    const MTLTextureDescriptor descriptor = SurfaceDescriptor(device, surface, surface.texture->pixelFormat());
    std::shared_ptr<MTLTexture> single = NewResolveTexture(device, descriptor, *surface.texture);
    // Storing releases the resolve textures the surface held until now.
    StoreSurfaceTexture(surface.depthResolveTexture, single.get());
    StoreSurfaceTexture(surface.stencilResolveTexture, depthKind == 2 ? single.get() : nullptr);
}
