/*
 * Creates, fills, copies, names and reads back Metal textures, and draws one texture into another
 * where bytes cannot simply be copied. Uploads go through UploadTexture, which picks a format,
 * creates the texture, registers it under its id and writes the levels slice by slice. Copies
 * first pair the two textures, then go to CopyTextureImpl or, for differing renderable formats, to
 * PrepareBlit followed by BlitTexture. Readback and grabs work on the active colour target.
 * Copies, draws and reads end the current encoder and clear m_PassOpen, so that the next draw
 * reopens the device's pass.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/MetalKit/MTLCommandEncoders.h"
#include "Platform/MetalKit/MTLCommandQueue.h"
#include "Platform/MetalKit/MTLDevice.h"
#include "Platform/MetalKit/MTLPipeline.h"
#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxTextureUpdate.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Runtime/Graphics/Image/GfxFormatConvertImages.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
bool IsPVRTC(uint16_t pixelFormat)
{
    // Both ends are included. CopyTextureImpl refuses partial copies of these formats.
    return pixelFormat >= 160 && pixelFormat <= 167;
}

// The formats a colour attachment can have: copies between two of them of
// different formats draw instead of copying bytes.
bool IsColorRenderable(uint16_t pixelFormat)
{
    // Raw pixel format values. A format missing here makes MakeTextureCopyPair fall back to a
    // reinterpreting view, which copies bytes without converting colours.
    constexpr uint16_t kRenderable[] = {10, 11, 20, 25, 30, 31, 40, 41, 42, 53, 55, 60, 65, 70,
                                        71, 80, 81, 90, 92, 93, 103, 105, 110, 115, 123, 125, 552, 554};
    return std::find(std::begin(kRenderable), std::end(kRenderable), pixelFormat) != std::end(kRenderable);
}

uint32_t SliceCount(const MTLTexture& texture)
{
    switch (texture.textureType())
    {
    // Faces count as slices, so a cube and a 2D array of 6 layers pair up in full.
    case MTLTextureTypeCube: return 6;
    case MTLTextureType1DArray:
    case MTLTextureType2DArray: return texture.arrayLength();
    default: return 1;
    }
}

// The two textures of a copy between texture ids.
struct TextureCopyPair
{
    // Shared ownership matters for the destination: it may be a view made just for this copy, with
    // the pair as its only owner.
    std::shared_ptr<MTLTexture> source;
    std::shared_ptr<MTLTexture> destination;
    // Slice and level counts are the smaller of the two textures' counts, so loops over them stay
    // inside both.
    int sliceCount = 0;
    int mipCount = 0;
    // Size and block size come from the source, at its level 0.
    int width = 0;
    int height = 0;
    uint32_t blockSize = 1;
    // False means that the formats differ and the destination can be drawn into, so callers take
    // the BlitTexture route instead of a byte copy.
    bool blitPossible = true;

    // Also false when creating the destination view gave null, so one test covers unknown ids and
    // failed views.
    bool IsValid() const { return source != nullptr && destination != nullptr; }
};

TextureCopyPair MakeTextureCopyPair(TextureID sourceID, TextureID destinationID, bool forceView)
{
    TextureCopyPair pair;
    const MetalTextureEntry* source = GetMetalTextureEntry(sourceID);
    const MetalTextureEntry* destination = GetMetalTextureEntry(destinationID);
    if (source == nullptr || destination == nullptr || destination->texture == nullptr)
        return pair;
    // The secondary texture, which SetTextureName labels as the resolved one, is preferred as the
    // source; a multisampled main texture is then not copied from directly.
    pair.source = source->secondaryTexture != nullptr ? source->secondaryTexture : source->texture;
    if (pair.source == nullptr)
        return pair;
    pair.destination = destination->texture;
    const uint32_t sourceSlices = SliceCount(*pair.source);
    const uint32_t destinationSlices = SliceCount(*pair.destination);
    pair.sliceCount = static_cast<int>(std::min(sourceSlices, destinationSlices));
    pair.mipCount =
        static_cast<int>(std::min(pair.source->mipmapLevelCount(), pair.destination->mipmapLevelCount()));
    pair.width = static_cast<int>(pair.source->width());
    pair.height = static_cast<int>(pair.source->height());
    pair.blockSize = PixelFormatBlockSize(pair.source->pixelFormat());
    if (pair.source->pixelFormat() != pair.destination->pixelFormat())
    {
        // Differing formats have two ways out. A renderable destination is drawn into, which
        // converts the values. Otherwise, or when forceView is set, the destination is viewed in
        // the source's format, so that the copy sees equal formats and moves the bytes unchanged.
        if (IsColorRenderable(pair.destination->pixelFormat()) && !forceView)
            pair.blitPossible = false;
        else if (GetGraphicsCaps().metal.textureViews)
        {
            const bool sourceType = destinationSlices < sourceSlices;
            pair.destination = pair.destination->newTextureViewWithPixelFormat(
                pair.source->pixelFormat(), sourceType ? pair.source->textureType() : pair.destination->textureType(),
                0, static_cast<uint32_t>(pair.mipCount), 0, sourceType ? sourceSlices : destinationSlices);
        }
        else
            pair.destination = pair.destination->newTextureViewWithPixelFormat(pair.source->pixelFormat());
    }
    return pair;
}
}

// Copies ------------------------------------------------------------------------------

void GfxDeviceMetal::CopyTextureImpl(MTLTexture* source, int sourceSlice, int sourceLevel, int sourceX,
                                     int sourceY, MTLTexture* destination, int destinationSlice,
                                     int destinationLevel, int destinationX, int destinationY, int sliceCount,
                                     int levelCount, int width, int height, uint32_t blockSize)
{
    if (destination == nullptr || source == nullptr)
        return;
    // Metal allows one open encoder per command buffer, so the render encoder has to end before a
    // blit encoder can start. Clearing m_PassOpen makes the next draw open the pass again.
    EndRenderEncoder();
    m_PassOpen = false;
    auto isSubRegion = [&](const MTLTexture& texture, int level, int x, int y) {
        const int levelWidth = std::max(static_cast<int>(texture.width()) >> level, 1);
        const int levelHeight = std::max(static_cast<int>(texture.height()) >> level, 1);
        return x != 0 || y != 0 || width < levelWidth || height < levelHeight;
    };
    // Either side can cause the refusal. It happens before a blit encoder exists, so nothing has
    // to be closed on the way out.
    if ((IsPVRTC(source->pixelFormat()) && isSubRegion(*source, sourceLevel, sourceX, sourceY)) ||
        (IsPVRTC(destination->pixelFormat()) && isSubRegion(*destination, destinationLevel, destinationX, destinationY)))
    {
        LogString("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format\n");
        return;
    }
    // Limited to the levels left on both sides: a request for 5 levels starting at level 3 of a
    // 5-level source gives 2. At 0 or below the loops do nothing.
    const int levels = std::min({levelCount, static_cast<int>(source->mipmapLevelCount()) - sourceLevel,
                                 static_cast<int>(destination->mipmapLevelCount()) - destinationLevel});
    std::unique_ptr<MTLBlitCommandEncoder> blit = GetBlitEncoder();
    if (blit == nullptr)
        return;
    const int block = static_cast<int>(blockSize);
    for (int slice = 0; slice < sliceCount; ++slice)
        for (int level = 0; level < levels; ++level)
        {
            const MTLOrigin from = {static_cast<uint32_t>(sourceX >> level), static_cast<uint32_t>(sourceY >> level), 0};
            // A size never falls below one block, since block formats store whole blocks. Copying
            // the full chain of a texture 16 wide with 4-pixel blocks gives widths 16, 8, 4, 4, 4.
            const MTLSize size = {static_cast<uint32_t>(std::max(width >> level, block)),
                                  static_cast<uint32_t>(std::max(height >> level, block)), 1};
            const MTLOrigin to = {static_cast<uint32_t>(destinationX >> level),
                                  static_cast<uint32_t>(destinationY >> level), 0};
            blit->copyFromTexture(*source, static_cast<uint32_t>(sourceSlice + slice),
                                  static_cast<uint32_t>(sourceLevel + level), from, size, *destination,
                                  static_cast<uint32_t>(destinationSlice + slice),
                                  static_cast<uint32_t>(destinationLevel + level), to);
        }
    // The encoder has to be ended before another can be opened or the command buffer committed.
    blit->endEncoding();
}

void GfxDeviceMetal::CopyTexture(TextureID source, TextureID destination)
{
    // The pair has to live until the copy is encoded, because only raw pointers are passed on from
    // it.
    const TextureCopyPair pair = MakeTextureCopyPair(source, destination, false);
    if (!pair.IsValid())
        return;
    if (!pair.blitPossible)
    {
        BlitTextureLevels(pair.source.get(), pair.destination.get(), 0, 0, pair.sliceCount, pair.mipCount);
        return;
    }
    CopyTextureImpl(pair.source.get(), 0, 0, 0, 0, pair.destination.get(), 0, 0, 0, 0, pair.sliceCount,
                    pair.mipCount, pair.width, pair.height, pair.blockSize);
}

void GfxDeviceMetal::CopyTextureSlice(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                      int destinationElement, int destinationMip)
{
    const TextureCopyPair pair = MakeTextureCopyPair(source, destination, false);
    if (!pair.IsValid() || sourceMip < 0 || destinationMip < 0)
        return;
    if (!pair.blitPossible)
    {
        // PrepareBlit sets the destination and the pipeline that BlitTexture draws with, so a
        // failure there skips the draw.
        if (PrepareBlit(*pair.destination))
            BlitTexture(pair.source.get(), sourceElement, sourceMip, destinationElement, destinationMip, false);
        return;
    }
    const int block = static_cast<int>(pair.blockSize);
    CopyTextureImpl(pair.source.get(), sourceElement, sourceMip, 0, 0, pair.destination.get(), destinationElement,
                    destinationMip, 0, 0, 1, 1, std::max(pair.width >> sourceMip, block) << sourceMip,
                    std::max(pair.height >> sourceMip, block) << sourceMip, pair.blockSize);
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, const RectInt& sourceRect,
                                       TextureID destination, int destinationElement, int destinationMip,
                                       int destinationX, int destinationY)
{
    const TextureCopyPair pair = MakeTextureCopyPair(source, destination, false);
    // Empty or negative rectangles are ignored without a message, like ids that have no texture.
    if (!pair.IsValid() || sourceMip < 0 || destinationMip < 0 || sourceRect.width <= 0 || sourceRect.height <= 0)
        return;
    // Formats a blit encoder cannot convert draw whole levels: the region does not apply there.
    if (!pair.blitPossible)
    {
        if (PrepareBlit(*pair.destination))
            BlitTexture(pair.source.get(), sourceElement, sourceMip, destinationElement, destinationMip, false);
        return;
    }
    // The region is given in the level's pixels; the copy shifts by the level, so scale it up first.
    CopyTextureImpl(pair.source.get(), sourceElement, sourceMip, sourceRect.x << sourceMip, sourceRect.y << sourceMip,
                    pair.destination.get(), destinationElement, destinationMip, destinationX << destinationMip,
                    destinationY << destinationMip, 1, 1, sourceRect.width << sourceMip,
                    sourceRect.height << sourceMip, pair.blockSize);
}

void GfxDeviceMetal::GenerateMips(RenderSurfaceHandle surface)
{
    // Only surfaces flagged as having mipmaps qualify; others are left alone, without an error.
    if (surface == nullptr || AsMetal(surface)->texture == nullptr || (surface->flags & kSurfaceMipmaps) == 0)
        return;
    EndRenderEncoder();
    m_PassOpen = false;
    // The levels are filled by the GPU when the command buffer runs, not by the time this returns.
    if (std::unique_ptr<MTLBlitCommandEncoder> blit = GetBlitEncoder())
    {
        blit->generateMipmapsForTexture(*AsMetal(surface)->texture);
        blit->endEncoding();
    }
}

// Names -----------------------------------------------------------------------------------

namespace
{
std::string TextureLabel(const MTLTexture& texture, const char* name)
{
    // "Shadow" with 4 samples becomes "Shadow MSAA"; with 1 sample the name stays as it is.
    return std::string(name) + (texture.sampleCount() > 1 ? " MSAA" : "");
}

void LabelResolved(MTLTexture* resolved, const MTLTexture* main)
{
    // Builds on the main texture's label, so that one must be set first: "Shadow MSAA" gives
    // "Shadow MSAA resolved". When both pointers are the same texture it is skipped, or the main
    // label would be overwritten.
    if (resolved != nullptr && main != nullptr && resolved != main)
        resolved->setLabel(main->label() + " resolved");
}
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    MetalTextureEntry* entry = GetMetalTextureEntry(texture);
    if (entry == nullptr || entry->texture == nullptr || name == nullptr)
        return;
    entry->texture->setLabel(TextureLabel(*entry->texture, name));
    LabelResolved(entry->secondaryTexture.get(), entry->texture.get());
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name)
{
    if (surface == nullptr || name == nullptr || (surface->flags & kSurfaceNoStorage) != 0)
        return;
    RenderSurfaceMetal* metal = AsMetal(surface);
    if (metal->texture == nullptr)
        return;
    metal->texture->setLabel(TextureLabel(*metal->texture, name));
    if (RenderSurfaceMetalDepth* depth = AsMetalDepth(surface))
    {
        // On a depth surface the secondary texture is a second main texture, not a resolved copy,
        // so it gets the plain name, unless it is the same object as the first.
        if (depth->secondaryTexture != nullptr && depth->secondaryTexture != depth->texture)
            depth->secondaryTexture->setLabel(TextureLabel(*depth->secondaryTexture, name));
        LabelResolved(depth->depthResolveTexture, depth->texture);
        // The depth and stencil resolve pointers may be the same texture. Labelling it once, after
        // the depth texture, keeps the second call from replacing the name.
        if (depth->stencilResolveTexture != depth->depthResolveTexture)
            LabelResolved(depth->stencilResolveTexture, depth->secondaryTexture);
    }
    else
        LabelResolved(metal->secondaryTexture, metal->texture);
}

void* GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    const MetalTextureEntry* entry = GetMetalTextureEntry(texture);
    // The pointer is borrowed: the entry keeps the ownership, and an unknown id gives null.
    return entry != nullptr ? entry->texture.get() : nullptr;
}

// Uploads -------------------------------------------------------------------------------------

namespace
{
// An upload's pixel format and the bytes per pixel of its data and of the texture; 0 formats when it cannot go.
struct UploadFormat
{
    // 0 marks a refusal, and callers test this field before using the sizes.
    uint16_t pixelFormat = 0;
    int sourcePixelBytes = 0;
    int uploadPixelBytes = 0;
    // 24-bit RGB widened to RGBA: the one conversion this device makes.
    bool widensRGB = false;
};

UploadFormat ChooseUploadFormat(int gfxFormat)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(static_cast<GfxFormat>(gfxFormat));
    int uploadFormat = 0;
    UploadFormat chosen;
    // The call also reports, through uploadFormat, the texture format the data must have for this
    // pixel format; the checks below compare it with the source's.
    chosen.pixelFormat =
        UploadPixelFormat(static_cast<int>(desc.textureFormat), (desc.flags & kFormatSRGB) != 0, &uploadFormat);
    const TextureFormat source = static_cast<TextureFormat>(desc.textureFormat);
    chosen.sourcePixelBytes = TextureFormatPixelBytes(source);
    chosen.uploadPixelBytes = TextureFormatPixelBytes(static_cast<TextureFormat>(uploadFormat));
    chosen.widensRGB = source == kTexFormatRGB24 && uploadFormat == kTexFormatRGBA32;
    // Refuses data that would need a conversion other than RGB24 to RGBA32, and pixel formats
    // whose bytes per block differ from the bytes per pixel to be written, since the row sizes of
    // the writes are computed from the latter.
    if (chosen.pixelFormat == 0 || chosen.sourcePixelBytes == 0 ||
        (uploadFormat != static_cast<int>(source) && !chosen.widensRGB) ||
        PixelFormatBytesPerBlock(chosen.pixelFormat) != static_cast<uint32_t>(chosen.uploadPixelBytes))
    {
        LogString(FormatString("Metal: texture format %d cannot be uploaded\n", static_cast<int>(desc.textureFormat)));
        chosen.pixelFormat = 0;
    }
    return chosen;
}

// The pixels as the texture takes them: the source itself, or widened into the buffer.
const uint8_t* UploadedPixels(const UploadFormat& format, const uint8_t* bytes, size_t pixels,
                              std::vector<uint8_t>& converted)
{
    // Without widening, the caller's own memory is returned and nothing is copied. Otherwise the
    // result points into the buffer and holds until that buffer is next resized.
    if (!format.widensRGB)
        return bytes;
    converted.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i)
    {
        // Two pixels of 6 bytes become 8: source bytes 0 to 2 and 3 to 5 land at 0 and 4, and
        // bytes 3 and 7 are set to 255, fully opaque.
        std::memcpy(&converted[i * 4], bytes + i * 3, 3);
        converted[i * 4 + 3] = 255;
    }
    return converted.data();
}

// Writes one level's region (depth planes for 3D) from the source bytes.
void WriteLevel(MTLTexture& texture, const UploadFormat& format, const uint8_t* bytes, uint32_t level,
                uint32_t slice, uint32_t width, uint32_t height, uint32_t depth, std::vector<uint8_t>& converted)
{
    const uint8_t* source = UploadedPixels(format, bytes, size_t(width) * height * depth, converted);
    // Rows are tightly packed in the uploaded format, not the source's: a 4 x 2 RGB24 level is
    // sent with 16 bytes a row and 32 bytes an image. The image size separates the depth planes of
    // a 3D level.
    const size_t rowBytes = size_t(width) * format.uploadPixelBytes;
    texture.replaceRegion({{0, 0, 0}, {width, height, depth}}, level, slice, source, rowBytes, rowBytes * height);
}
}

void GfxDeviceMetal::UploadTexture(TextureID texture, int dimension, int format, const uint8_t* data, size_t dataSize,
                                   size_t sliceStride, int width, int height, int depth, int mipCount)
{
    // An invalid size leaves the texture already registered under this id alone, whereas a refused
    // format or a failed creation removes the id.
    if (width <= 0 || height <= 0 || depth <= 0)
        return;
    const UploadFormat chosen = ChooseUploadFormat(format);
    if (chosen.pixelFormat == 0)
    {
        RemoveTextureID(texture);
        return;
    }
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = chosen.pixelFormat;
    // A 16-bit alpha texture is stored in the red channel and read as alpha.
    if (GetGfxFormatDesc(static_cast<GfxFormat>(format)).textureFormat == kTexFormatAlpha16)
        descriptor.swizzle = {0, 0, 0, 2};
    descriptor.width = static_cast<uint32_t>(width);
    descriptor.height = static_cast<uint32_t>(height);
    uint32_t slices = 1;
    switch (dimension)
    {
    case kTexDim3D:
        descriptor.textureType = MTLTextureType3D;
        descriptor.depth = static_cast<uint32_t>(depth);
        break;
    case kTexDimCube:
        descriptor.textureType = MTLTextureTypeCube;
        // The write loop below treats faces as slices, although the descriptor describes a single
        // cube.
        slices = 6;
        break;
    case kTexDim2DArray:
        descriptor.textureType = MTLTextureType2DArray;
        descriptor.arrayLength = slices = static_cast<uint32_t>(depth);
        break;
    case kTexDimCubeArray:
        descriptor.textureType = MTLTextureTypeCubeArray;
        // The descriptor counts cubes and the write loop counts faces: 2 cubes give an array
        // length of 2 and 12 slices.
        descriptor.arrayLength = static_cast<uint32_t>(depth);
        slices = 6 * static_cast<uint32_t>(depth);
        break;
    default: descriptor.textureType = MTLTextureType2D; break;
    }
    uint32_t fullChain = 1;
    // Counts the levels down to a single pixel along the largest side: 256 x 64 halves 8 times, so
    // the chain has 9 levels. A 3D texture's depth counts too.
    for (uint32_t size = std::max({descriptor.width, descriptor.height, descriptor.depth}); size > 1; size >>= 1)
        ++fullChain;
    // A request of 0 or less becomes 1 level, and one longer than the full chain is cut to it.
    descriptor.mipmapLevelCount = std::min(static_cast<uint32_t>(std::max(mipCount, 1)), fullChain);
    // Beyond sampling, copies may draw into the texture or view it in another format, and Metal
    // wants both uses declared when the texture is created.
    descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView;
    std::shared_ptr<MTLTexture> created = m_Device->newTextureWithDescriptor(descriptor);
    if (created == nullptr)
    {
        RemoveTextureID(texture);
        return;
    }
    // Registered before the data is looked at, so null data still yields a texture under this id,
    // with no contents written.
    SetTextureForID(texture, created);
    if (data == nullptr)
        return;
    std::vector<uint8_t> converted;
    const uint8_t* end = data + dataSize;
    for (uint32_t slice = 0; slice < slices; ++slice)
    {
        // A slice starts at its own multiple of the stride, so levels missing from one slice do
        // not shift the next. Inside it the levels follow each other, largest first: 4 x 4 RGBA32
        // with 3 levels takes 64 + 16 + 4 = 84 bytes.
        const uint8_t* bytes = data + sliceStride * slice;
        for (uint32_t level = 0; level < descriptor.mipmapLevelCount; ++level)
        {
            const uint32_t levelWidth = std::max(descriptor.width >> level, 1u);
            const uint32_t levelHeight = std::max(descriptor.height >> level, 1u);
            const uint32_t levelDepth = std::max(descriptor.depth >> level, 1u);
            // Measured in the source's bytes per pixel, since this is what the read position
            // advances by, even when the data is widened on the way.
            const size_t levelBytes = size_t(levelWidth) * levelHeight * levelDepth * chosen.sourcePixelBytes;
            // Short data fills the levels it holds.
            if (bytes + levelBytes > end)
                break;
            WriteLevel(*created, chosen, bytes, level, slice, levelWidth, levelHeight, levelDepth, converted);
            bytes += levelBytes;
        }
    }
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                                     int height, int format, int mipCount, uint32_t)
{
    (void)dimension;
    // A negative size counts as 0, which still creates the texture but writes no level. With a
    // single slice the stride is never used.
    const size_t size = size_t(std::max(dataSize, 0));
    UploadTexture(texture, kTexDim2D, format, data, size, size, width, height, 1, mipCount);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                       int format, int mipCount, uint32_t)
{
    // The stride between faces is faceDataSize, while dataSize limits what may be read over all
    // six.
    UploadTexture(texture, kTexDimCube, format, data, size_t(std::max(dataSize, 0)),
                  size_t(std::max(faceDataSize, 0)), size, size, 1, mipCount);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                     int depth, int format, int mipCount, uint32_t)
{
    const size_t size = size_t(std::max(dataSize, 0));
    // The whole volume is one slice; the depth planes belong to the level and halve with it, so 4
    // x 4 x 4 goes on with 2 x 2 x 2.
    UploadTexture(texture, kTexDim3D, format, data, size, size, width, height, depth, mipCount);
}

void GfxDeviceMetal::UploadTexture2DArray(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                          int depth, int format, int mipCount, uint32_t)
{
    // The data holds depth slices of dataSize bytes each.
    const size_t slice = size_t(std::max(dataSize, 0));
    // Three slices of 84 bytes give 252 bytes in total with a stride of 84. Negative depths count
    // as 0 here and are then turned away by UploadTexture.
    UploadTexture(texture, kTexDim2DArray, format, data, slice * size_t(std::max(depth, 0)), slice, width, height,
                  depth, mipCount);
}

void GfxDeviceMetal::UploadTextureCubeArray(TextureID texture, const uint8_t* data, int dataSize, int size,
                                            int cubeCount, int format, int mipCount, uint32_t)
{
    // The data holds 6 x cubeCount faces of dataSize bytes each.
    const size_t face = size_t(std::max(dataSize, 0));
    // Faces run cube by cube: face 2 of cube 1 is slice 6 + 2 = 8.
    UploadTexture(texture, kTexDimCubeArray, format, data, face * 6 * size_t(std::max(cubeCount, 0)), face, size, size,
                  cubeCount, mipCount);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                            int y, int width, int height, int format)
{
    const MetalTextureEntry* entry = GetMetalTextureEntry(texture);
    const UploadFormat chosen = ChooseUploadFormat(format);
    // The data has to hold the whole rectangle, tightly packed in the source format. Anything
    // short of that is dropped without writing a part.
    if (entry == nullptr || entry->texture == nullptr || data == nullptr || chosen.pixelFormat == 0 || width <= 0 ||
        height <= 0 || x < 0 || y < 0 || mipLevel < 0 ||
        size_t(std::max(dataSize, 0)) < size_t(width) * height * chosen.sourcePixelBytes)
        return;
    MTLTexture& target = *entry->texture;
    const uint32_t level = static_cast<uint32_t>(mipLevel);
    // The level is tested first, which keeps the shifts after it within the texture's chain.
    // Rectangles are rejected, not clipped: level 2 of a 64 wide texture is 16 wide, so x = 12
    // takes a width of 4 but not 5.
    if (level >= target.mipmapLevelCount() || x + width > static_cast<int>(std::max(target.width() >> level, 1u)) ||
        y + height > static_cast<int>(std::max(target.height() >> level, 1u)))
        return;
    std::vector<uint8_t> converted;
    const uint8_t* source = UploadedPixels(chosen, data, size_t(width) * height, converted);
    target.replaceRegion({{static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0},
                          {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1}},
                         level, source, size_t(width) * chosen.uploadPixelBytes);
}

void GfxDeviceMetal::UpdateTextureFromCallback(GfxTextureUpdateCallback callback, TextureID texture, void* userData)
{
    const MetalTextureEntry* entry = GetMetalTextureEntry(texture);
    if (entry == nullptr || entry->texture == nullptr || callback == nullptr)
        return;
    MTLTexture& target = *entry->texture;
    // Cleared to zero, so texData stays null unless the callback sets it.
    GfxTextureUpdateParams params = {};
    params.userData = userData;
    params.texture = texture;
    params.format = TextureFormatOfPixelFormat(target.pixelFormat());
    params.width = static_cast<int32_t>(target.width());
    params.height = static_cast<int32_t>(target.height());
    params.bytesPerPixel = TextureFormatPixelBytes(static_cast<TextureFormat>(params.format));
    // The callback sees the size and format first and answers by pointing texData at pixels for
    // level 0, with rows packed at width times bytesPerPixel.
    callback(kGfxTextureUpdateBegin, &params);
    if (params.texData != nullptr && params.bytesPerPixel > 0)
        target.replaceRegion({{0, 0, 0}, {target.width(), target.height(), 1}}, 0, params.texData,
                             size_t(target.width()) * params.bytesPerPixel);
    // Follows the begin event even when nothing was written, so the callback can release what it
    // set up there. The upload has taken its copy of the pixels by then.
    callback(kGfxTextureUpdateEnd, &params);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture)
{
    MTLTexture* native = reinterpret_cast<MTLTexture*>(nativeTexture);
    // Shares ownership with whoever holds the texture, so the object must already be managed by a
    // shared_ptr. A zero handle leaves the id as it was.
    if (native != nullptr)
        SetTextureForID(texture, native->shared_from_this());
}

void GfxDeviceMetal::UnregisterNativeTexture(TextureID texture)
{
    // Drops the id's own reference; the texture itself lives on for as long as something else
    // still shares it.
    RemoveTextureID(texture);
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    RemoveTextureID(texture);
}

// The drawable and readback ---------------------------------------------------------------------

std::shared_ptr<MTLTexture> GfxDeviceMetal::AcquireDrawable()
{
    // No display size yet (the start-up's first frame): nothing to draw into or present.
    if (m_BackBufferColor.width <= 0 || m_BackBufferColor.height <= 0)
    {
        m_Drawable = nullptr;
        return nullptr;
    }
    const uint32_t width = static_cast<uint32_t>(m_BackBufferColor.width);
    const uint32_t height = static_cast<uint32_t>(m_BackBufferColor.height);
    // One drawable is kept and handed out again until the back buffer's size changes. A failed
    // creation returns null, and the next call tries again.
    if (m_Drawable == nullptr || m_Drawable->width() != width || m_Drawable->height() != height)
    {
        MTLTextureDescriptor descriptor;
        descriptor.pixelFormat = MTLPixelFormatBGRA8Unorm;
        descriptor.width = width;
        descriptor.height = height;
        descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
        // Rows kept as OpenGL keeps its back buffer's, so that both devices fill the same pixels where an edge
        // meets a pixel centre.
        descriptor.rowsBottomUp = true;
        // When this is set, reads and grabs from the drawable stop with the restricted buffer
        // errors below.
        descriptor.framebufferOnly = ServiceRegistry::Get<MetalPlatformService>().MainSurfaceFramebufferOnly();
        m_Drawable = m_Device->newTextureWithDescriptor(descriptor);
        if (m_Drawable != nullptr)
            m_Drawable->setLabel("Drawable");
    }
    return m_Drawable;
}

namespace
{
// The format a Metal texture's bytes are read in: any other pixel format of
// four bytes a pixel reads as BGRA; none for the rest (a read in a narrower
// format would overrun the rows).
GfxFormat ReadFormatOf(uint16_t pixelFormat)
{
    switch (pixelFormat)
    {
    case MTLPixelFormatRGBA8Unorm:
    // sRGB texels are read as plain RGBA32, so the stored bytes come out without a conversion to
    // linear.
    case MTLPixelFormatRGBA8Unorm_sRGB: return TextureFormatToGfxFormat(kTexFormatRGBA32, false);
    case MTLPixelFormatRGBA16Float: return TextureFormatToGfxFormat(kTexFormatRGBAHalf, false);
    case MTLPixelFormatRGBA32Float: return TextureFormatToGfxFormat(kTexFormatRGBAFloat, false);
    default:
        // The block size test keeps out formats whose 4 bytes cover a block of several pixels.
        // Callers treat kGfxFormatNone as an error.
        return PixelFormatBytesPerBlock(pixelFormat) == 4 && PixelFormatBlockSize(pixelFormat) == 1
                   ? TextureFormatToGfxFormat(kTexFormatBGRA32, false)
                   : kGfxFormatNone;
    }
}

constexpr const char* kRestrictedReadError =
    "Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in PlayerSettings.";
constexpr const char* kRestrictedGrabError = "Metal: Cannot grab pixels into RenderTexture from restricted buffer. "
                                             "Uncheck 'Metal Restricted backbuffer Use' in PlayerSettings.";
} // namespace

MTLTexture* GfxDeviceMetal::ActiveColorReadTexture() const
{
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    RenderSurfaceMetal* color = surface != nullptr ? AsMetal(surface) : nullptr;
    MTLTexture* texture = color != nullptr ? color->texture : nullptr;
    // Multisampled textures cannot be read directly, so the surface's secondary texture takes
    // over. It may be null, which callers check.
    if (texture != nullptr && texture->sampleCount() > 1)
        texture = color->secondaryTexture;
    return texture;
}

bool GfxDeviceMetal::ReadActiveColorPixels(const RectInt& rect, GfxFormat destinationFormat, uint8_t* destination,
                                           int destinationRowBytes)
{
    // Opening the pass lets its load action, such as a clear, run before the read even if nothing
    // has been drawn yet.
    BeginRenderPassIfNeeded();
    MTLTexture* texture = ActiveColorReadTexture();
    // Memoryless textures keep no contents once the pass is over, so there would be nothing to
    // read.
    if (texture == nullptr || texture->storageMode() == MTLStorageModeMemoryless)
        return false;
    // The bounds below are those of the mip level being rendered to, not of level 0, and an
    // out-of-range level is pulled back into the chain.
    const uint32_t level = static_cast<uint32_t>(
        std::clamp(m_ActiveTargets.mipLevel, 0, static_cast<int>(texture->mipmapLevelCount()) - 1));
    const int levelWidth = std::max(static_cast<int>(texture->width()) >> level, 1);
    const int levelHeight = std::max(static_cast<int>(texture->height()) >> level, 1);
    // The rectangle must lie fully inside the level. Unlike GrabIntoRenderTexture, nothing is
    // clipped, and an empty rectangle is an error as well.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > levelWidth ||
        rect.y + rect.height > levelHeight)
    {
        ErrorString("Reading pixels out of bounds of the current active render texture");
        return false;
    }
    if (texture->isFramebufferOnly())
    {
        ErrorString(kRestrictedReadError);
        return false;
    }
    const GfxFormat readFormat = ReadFormatOf(texture->pixelFormat());
    if (readFormat == kGfxFormatNone || destinationFormat == kGfxFormatNone || GfxFormatIsCompressed(destinationFormat))
    {
        ErrorString(FormatString("Metal: cannot read pixels of pixel format %d into format %d",
                                 static_cast<int>(texture->pixelFormat()), static_cast<int>(destinationFormat)));
        return false;
    }
    // The pass's work lands before the read; the targets stay for the next pass, which loads them.
    EndRenderPassAndResetTargets(true);
    m_PassOpen = false;
    // getBytes reads on the CPU, so the GPU has to finish first; the call waits for that. A fresh
    // command buffer is then set up for the work that follows.
    CommitCommandBuffer(kMetalCommitUntilCompleted);
    EnsureCommandBuffer();
    const size_t rowBytes = size_t(rect.width) * GfxFormatBlockSize(readFormat);
    std::vector<uint8_t> pixels(rowBytes * size_t(rect.height));
    // Metal rows run top-down and the engine's rectangle bottom-up, unless the
    // projection was inverted for the target: then the rows were drawn bottom-up.
    const bool bottomUp = GetInvertProjectionMatrix();
    // In a level 100 high, a rectangle with y = 10 and height 20 starts at Metal row 100 - 30 =
    // 70, or at row 10 if the rows were drawn bottom-up.
    const uint32_t top = static_cast<uint32_t>(bottomUp ? rect.y : levelHeight - (rect.y + rect.height));
    // Only a cube with a chosen face reads from that slice; other targets read slice 0.
    const bool cubeFace = texture->textureType() == MTLTextureTypeCube && m_ActiveTargets.cubemapFace >= 0;
    texture->getBytes(pixels.data(), rowBytes,
                      {{static_cast<uint32_t>(rect.x), top, 0},
                       {static_cast<uint32_t>(rect.width), static_cast<uint32_t>(rect.height), 1}},
                      level, cubeFace ? static_cast<uint32_t>(m_ActiveTargets.cubemapFace) : 0);
    for (int y = 0; y < rect.height; ++y)
    {
        // The output starts with the rectangle's bottom row in both cases. For a height of 20
        // stored top-down, output row 0 takes source row 19.
        const uint8_t* source = &pixels[size_t(bottomUp ? y : rect.height - 1 - y) * rowBytes];
        // Converting one row at a time allows the reversed order and a destination whose rows are
        // longer than the pixels written.
        GfxFormatConvertImages(readFormat, source, destinationFormat,
                               destination + intptr_t(y) * destinationRowBytes, destinationRowBytes, rect.width, 1,
                               1);
    }
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                   int destinationX, int destinationY)
{
    // The image must already be RGBA32 with storage, and the rectangle has to fit at the
    // destination position; nothing is clipped.
    if (!image.HasData() || image.GetFormat() != kTexFormatRGBA32 || width <= 0 || height <= 0 ||
        destinationX < 0 || destinationY < 0 || destinationX + width > image.GetWidth() ||
        destinationY + height > image.GetHeight())
    {
        LogString(FormatString("Metal: cannot read back %d x %d pixels into an image of format %d\n", width, height,
                               static_cast<int>(image.GetFormat())));
        return false;
    }
    // Four bytes a pixel, as the format was checked above. The rectangle's bottom row lands in row
    // destinationY and the others follow it.
    uint8_t* destination = image.GetRowPtr(destinationY) + destinationX * 4;
    return ReadActiveColorPixels({left, bottom, width, height}, TextureFormatToGfxFormat(kTexFormatRGBA32, false),
                                 destination, image.GetRowBytes());
}

bool GfxDeviceMetal::ReadPixels(const RectInt& rect, int format, void* destination)
{
    const GfxFormat destinationFormat = static_cast<GfxFormat>(format);
    if (destination == nullptr)
        return false;
    // Rows are written without padding, so the caller's memory must hold this many bytes times the
    // height. A negative width counts as 0 here and is rejected by the bounds check later.
    const int rowBytes = static_cast<int>(GfxFormatImageSize(std::max(rect.width, 0), 1, destinationFormat));
    return ReadActiveColorPixels(rect, destinationFormat, static_cast<uint8_t*>(destination), rowBytes);
}

// Same pixel formats copy on the GPU, a whole-target grab into a renderable
// texture draws, anything else goes through memory.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, const RectInt& rect)
{
    BeginRenderPassIfNeeded();
    // The grab needs a working pass on the current targets and a colour surface with a texture to
    // write to; without them it does nothing.
    if (GetRenderEncoder() == nullptr || color == nullptr || !color->isColor || AsMetal(color)->texture == nullptr)
        return;
    MTLTexture* source = ActiveColorReadTexture();
    if (source == nullptr)
        return;
    // No null checks are needed here: a source was found above, so surface 0 and its texture
    // exist.
    const RenderSurfaceMetal* current = AsMetal(GetActiveRenderColorSurface(0));
    if (current->texture->storageMode() == MTLStorageModeMemoryless)
    {
        ErrorString("Metal: Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag "
                    "from Texture.");
        return;
    }
    if (source->isFramebufferOnly())
    {
        ErrorString(kRestrictedGrabError);
        return;
    }
    MTLTexture& destination = *AsMetal(color)->texture;
    // A rectangle past either texture would copy outside it: clip it to both.
    const int sourceWidth = static_cast<int>(source->width()), sourceHeight = static_cast<int>(source->height());
    const int x = std::clamp(rect.x, 0, sourceWidth), y = std::clamp(rect.y, 0, sourceHeight);
    // With a source 100 wide and x = 80, a width of 50 becomes 20. A smaller destination cuts it
    // further.
    const int width = std::min({rect.width, sourceWidth - x, static_cast<int>(destination.width())});
    const int height = std::min({rect.height, sourceHeight - y, static_cast<int>(destination.height())});
    if (width <= 0 || height <= 0)
        return;
    if (source->pixelFormat() == destination.pixelFormat())
    {
        // Ends the pass so that its drawing is encoded ahead of the copy; the targets are kept for
        // the pass that follows.
        EndRenderPassAndResetTargets(true);
        m_PassOpen = false;
        std::unique_ptr<MTLBlitCommandEncoder> blit = GetBlitEncoder();
        if (blit == nullptr)
            return;
        // The rectangle counts from the bottom and Metal from the top: in a source 100 high, y =
        // 10 with height 20 starts at row 70, or at row 10 with an inverted projection.
        const uint32_t top = static_cast<uint32_t>(GetInvertProjectionMatrix() ? y : sourceHeight - y - height);
        blit->copyFromTexture(*source, 0, 0, {static_cast<uint32_t>(x), top, 0},
                              {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1}, destination, 0, 0,
                              {0, 0, 0});
        blit->endEncoding();
        return;
    }
    // BlitTexture fills a whole destination level, so this route asks for a rectangle that starts
    // at the origin and covers the destination exactly.
    if (x == 0 && y == 0 && IsColorRenderable(destination.pixelFormat()) &&
        static_cast<int>(destination.width()) == width && static_cast<int>(destination.height()) == height)
    {
        EndRenderPassAndResetTargets(true);
        m_PassOpen = false;
        BlitTextureLevels(source, &destination, 0, 0, 1, 1);
        return;
    }
    // Through memory, in the destination's own format.
    const GfxFormat destinationFormat = ReadFormatOf(destination.pixelFormat());
    // Without a known memory layout for the destination's format, the rows below could not be
    // sized.
    if (destinationFormat == kGfxFormatNone)
    {
        ErrorString(FormatString("Metal: cannot grab pixels into a render texture of pixel format %d",
                                 static_cast<int>(destination.pixelFormat())));
        return;
    }
    const int rowBytes = width * static_cast<int>(GfxFormatBlockSize(destinationFormat));
    std::vector<uint8_t> pixels(size_t(rowBytes) * height);
    // Reads into rows already in the destination's format. This also ends the pass and waits for
    // the GPU, which makes it the slowest of the three routes.
    if (!ReadActiveColorPixels({x, y, width, height}, destinationFormat, pixels.data(), rowBytes))
        return;
    // The read is bottom-up; the destination's rows run top-down like the source's.
    std::vector<uint8_t> topDown(pixels.size());
    // With 3 rows, row 0 takes row 2, row 1 stays and row 2 takes row 0.
    for (int row = 0; row < height; ++row)
        std::memcpy(&topDown[size_t(row) * rowBytes], &pixels[size_t(height - 1 - row) * rowBytes], rowBytes);
    destination.replaceRegion({{0, 0, 0}, {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1}}, 0, 0,
                              GetInvertProjectionMatrix() ? pixels.data() : topDown.data(), size_t(rowBytes),
                              size_t(rowBytes) * height);
}

// The blit shader -------------------------------------------------------------------------------

bool GfxDeviceMetal::PrepareBlit(MTLTexture& destination)
{
    // Must come before BlitTexture, which draws into whatever was set here last. The shared
    // reference keeps the destination alive until the next call replaces it, even when preparing
    // the pipeline fails.
    m_BlitDestination = destination.shared_from_this();
    return PrepareMetalBlit(*m_Device, destination.pixelFormat());
}

void GfxDeviceMetal::BlitTexture(MTLTexture* source, int sourceSlice, int sourceLevel, int destinationSlice,
                                 int destinationLevel, bool fit)
{
    MetalBlitHelper& helper = GetMetalBlitHelper();
    if (source == nullptr || m_BlitDestination == nullptr || helper.vertexFunction == nullptr)
        return;
    std::shared_ptr<MTLTexture> sampled = source->shared_from_this();
    // The shader samples slice 0 of a plain 2D texture, so any other slice, level or type goes
    // through a 2D view of just that one image. The view shares the texture's storage, and its
    // size is that of the level.
    if (sourceSlice != 0 || sourceLevel != 0 || source->textureType() != MTLTextureType2D)
    {
        if (!GetGraphicsCaps().metal.textureViews)
        {
            LogString("Metal: device doesn't support creating texture view with specific slice and level, skipping "
                      "blit\n");
            return;
        }
        sampled = source->newTextureViewWithPixelFormat(source->pixelFormat(), MTLTextureType2D,
                                                        static_cast<uint32_t>(sourceLevel), 1,
                                                        static_cast<uint32_t>(sourceSlice), 1);
        if (sampled == nullptr)
            return;
    }
    // The blit draws in a render pass of its own, so the encoder in use has to end first.
    EndRenderEncoder();
    MTLTexture& destination = *m_BlitDestination;
    const int destinationWidth = std::max(static_cast<int>(destination.width()) >> destinationLevel, 1);
    const int destinationHeight = std::max(static_cast<int>(destination.height()) >> destinationLevel, 1);
    RectInt viewport = {0, 0, destinationWidth, destinationHeight};
    MTLRenderPassDescriptor pass;
    MTLRenderPassColorAttachmentDescriptor& attachment = pass.colorAttachments[0];
    // The quad covers the whole level, so its old contents need not be loaded.
    attachment.loadAction = MTLLoadActionDontCare;
    if (fit)
    {
        const RectInt fitted = FitRectCentered(static_cast<int>(sampled->width()), static_cast<int>(sampled->height()),
                                               destinationWidth, destinationHeight);
        // A fitted rectangle that leaves bars, such as 100 x 100 at x = 50 in a 200 x 100 level,
        // needs the clear to opaque black, since the quad does not reach them. A perfect fit keeps
        // the cheaper load action.
        if (fitted.x != 0 || fitted.y != 0 || fitted.width != destinationWidth || fitted.height != destinationHeight)
        {
            attachment.loadAction = MTLLoadActionClear;
            attachment.clearColor = {0.0, 0.0, 0.0, 1.0};
            viewport = fitted;
        }
    }
    attachment.texture = m_BlitDestination;
    attachment.level = static_cast<uint32_t>(destinationLevel);
    attachment.slice = static_cast<uint32_t>(destinationSlice);
    attachment.storeAction = MTLStoreActionStore;
    BeginRenderEncoder(pass);
    MTLRenderCommandEncoder* encoder = GetRenderEncoder();
    if (encoder == nullptr)
        return;
    // The viewport alone places the picture: the same quad fills the level or the fitted
    // rectangle.
    encoder->setViewport({static_cast<double>(viewport.x), static_cast<double>(viewport.y),
                          static_cast<double>(viewport.width), static_cast<double>(viewport.height), 0.0, 1.0});
    encoder->setRenderPipelineState(helper.pipeline);
    encoder->setCullMode(MTLCullModeNone);
    // Set on the encoder directly rather than through BindBuffer, so the device's record in
    // m_BoundBuffers stays as it was.
    encoder->setVertexBuffer(helper.vertexBuffer.get(), 0, 0);
    encoder->setFragmentTexture(sampled, 0);
    encoder->setFragmentSamplerState(helper.sampler, 0);
    // Six indices draw the two triangles of the quad.
    encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, helper.indexBuffer.get(), 0);
    EndRenderEncoder();
    // The device's own pass, if one was open, reopens on its targets and loads them.
    m_PassOpen = false;
}

void GfxDeviceMetal::BlitTextureByID(TextureID texture, bool fit)
{
    const MetalTextureEntry* entry = GetMetalTextureEntry(texture);
    // Draws level 0 of slice 0 into the destination of the last PrepareBlit call; unknown ids draw
    // nothing.
    if (entry != nullptr && entry->texture != nullptr)
        BlitTexture(entry->texture.get(), 0, 0, 0, 0, fit);
}

void GfxDeviceMetal::BlitTextureLevels(MTLTexture* source, MTLTexture* destination, int sourceSlice,
                                       int destinationSlice, int sliceCount, int levelCount)
{
    // One preparation serves the whole loop, as the destination and its format do not change
    // between draws.
    if (source == nullptr || destination == nullptr || !PrepareBlit(*destination))
        return;
    // Each slice and level is a render pass of its own: 6 slices of 3 levels make 18. Both
    // textures need that many slices and levels, which the smaller counts in TextureCopyPair
    // ensure for CopyTexture.
    for (int slice = 0; slice < sliceCount; ++slice)
        for (int level = 0; level < levelCount; ++level)
            BlitTexture(source, sourceSlice + slice, level, destinationSlice + slice, level, false);
}
