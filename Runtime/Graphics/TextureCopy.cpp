/*
 * Validates texture copy requests, mirrors the pixels in CPU memory where both textures hold them,
 * and then issues the matching device copy. Whole-texture, single-level and region copies follow
 * that order, so a CPU size mismatch stops the request before its device call. Copying an element
 * with all its mips is a loop over the single-level copy. Missing CPU data is not an error: the
 * mirror step is skipped and the device copy continues. Without a graphics device, the CPU result
 * alone counts as success.
 */
#include "Runtime/Graphics/TextureCopy.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The context's instance ID ties the log entry to a texture; 0 stands in when there is none.
void Refuse(const core::string& message, const Texture* context)
{
    ErrorStringWithInstanceID(message.c_str(), context != nullptr ? context->GetInstanceID() : 0);
}

// Reports the source first, so two null arguments still log one error. It has to run before any
// other check, since those dereference both pointers.
bool CheckNotNull(const Texture* source, const Texture* destination)
{
    if (source == nullptr)
        ErrorString("Graphics.CopyTexture called with null source texture");
    else if (destination == nullptr)
        ErrorString("Graphics.CopyTexture called with null destination texture");
    return source != nullptr && destination != nullptr;
}

int MipSide(int side, int mip)
{
    // The clamp keeps the short side of a long texture at one texel: 256x4 at level 5 is 8x1, not
    // 8x0.
    return std::max(1, side >> mip);
}

// The CPU buffer of a whole texture: a Texture2D's images, an array's or a volume's data.
CopyableTextureData WholeCopyableData(Texture& texture)
{
    if (texture.IsDerivedFrom(Texture2D::s_ClassTypeRecord))
    {
        TextureImageData* image = static_cast<Texture2D&>(texture).GetUnsharedImageData();
        // An empty result has a null pointer, which CopyCPUBytes takes as nothing to mirror rather
        // than as a failure.
        if (image == nullptr || !image->HasBytes())
            return {};
        // GetDataSize spans all images, unlike the per-image GetImageSize used by
        // GetCopyableTextureData.
        return {image->GetBytes(), image->GetDataSize(), image->GetFormat()};
    }
    if (texture.IsDerivedFrom(Texture2DArray::s_ClassTypeRecord) ||
        texture.IsDerivedFrom(Texture3D::s_ClassTypeRecord))
    {
        // Both kinds derive from BufferedTexture, so one cast serves them. The type test above is
        // what makes this static_cast valid.
        BufferedTexture& buffered = static_cast<BufferedTexture&>(texture);
        if (buffered.GetData() == nullptr)
            return {};
        return {buffered.GetData(), buffered.GetDataSize(), buffered.GetTextureFormat()};
    }
    return {};
}

// Whether both are of one of the kinds that keep CPU data, and the same kind.
bool SameCopyableKind(const Texture& source, const Texture& destination)
{
    // Descendants match through their base, so two different Texture2D subclasses count as the
    // same kind. A pair outside these kinds gives false, and CopyTexture then does the device copy
    // alone.
    for (const ClassTypeRecord* kind : {&Texture2D::s_ClassTypeRecord, &Texture2DArray::s_ClassTypeRecord,
                                        &Texture3D::s_ClassTypeRecord})
        if (source.IsDerivedFrom(*kind) && destination.IsDerivedFrom(*kind))
            return true;
    return false;
}

// Level mip of an element's CPU data, within what the element holds; null when it does not fit.
struct CopyableLevel
{
    // A default-constructed level has null data, and callers use that pointer to tell whether
    // there is anything to mirror. The width and height are those of the level, not of the
    // texture.
    uint8_t* data = nullptr;
    uint64_t size = 0;
    TextureFormat format = kTexFormatNone;
    int width = 0;
    int height = 0;
};

// Finds a level by taking the element's bytes and skipping the larger levels before it. For an 8x8
// image at 4 bytes per pixel, level 2 starts at 256 + 64 = 320 and takes 2 * 2 * 4 = 16 bytes, so
// the element must hold at least 336.
CopyableLevel LevelOf(Texture& texture, int element, int mip)
{
    const CopyableTextureData pixels = GetCopyableTextureData(texture, element);
    if (pixels.data == nullptr)
        return {};
    // Offsets use the data dimensions because they describe the layout of the CPU buffer; the
    // callers' size checks use the GPU dimensions instead.
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    const uint64_t offset = CalculateImageMipMapSize(width, height, pixels.format, mip);
    const uint64_t size = CalculateMipLevelSize(width, height, pixels.format, mip);
    // Ending exactly at the last byte is accepted. A level that runs past it gives an empty
    // result, so the CPU mirror is skipped without an error.
    if (offset + size > pixels.bytes)
        return {};
    return {pixels.data + offset, size, pixels.format, MipSide(width, mip), MipSide(height, mip)};
}

// Copies the CPU bytes when both sides keep them; refuses (false) sizes that differ.
bool CopyCPUBytes(const uint8_t* from, uint64_t fromBytes, uint8_t* to, uint64_t toBytes, const char* what,
                  const Texture* context)
{
    // With only one side in CPU memory there is nothing to mirror, and returning true lets the
    // caller go on to the device copy.
    if (from == nullptr || to == nullptr)
        return true;
    // Only byte counts are compared, not formats. Two different formats with equal totals pass,
    // and their bytes are copied without conversion.
    if (fromBytes != toBytes)
    {
        Refuse(FormatString("Graphics.CopyTexture called with mismatching %s, perhaps formats are incompatible? "
                            "(srcsize=%i dstsize=%i)",
                            what, int(fromBytes), int(toBytes)),
               context);
        return false;
    }
    // Unlike memcpy, memmove stays defined if the two ranges overlap.
    std::memmove(to, from, size_t(fromBytes));
    return true;
}

// Both mips are tested before both elements, and the chain logs at most one error. A texture may
// be copied onto itself as long as the element or the mip differs: element 0 to element 3 at level
// 0 passes, element 0 to element 0 at level 0 does not.
bool CheckElementAndMip(Texture& source, int sourceElement, int sourceMip, Texture& destination,
                        int destinationElement, int destinationMip)
{
    if (sourceMip < 0 || sourceMip >= source.GetMipmapCount())
        Refuse(FormatString("Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)",
                            sourceMip, source.GetMipmapCount()),
               &source);
    else if (destinationMip < 0 || destinationMip >= destination.GetMipmapCount())
        Refuse(FormatString("Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)",
                            destinationMip, destination.GetMipmapCount()),
               &destination);
    else if (sourceElement < 0 || sourceElement >= source.GetImageCount())
        Refuse(FormatString("Graphics.CopyTexture called with invalid source element index (got %i, have %i "
                            "elements/layers)",
                            sourceElement, source.GetImageCount()),
               &source);
    else if (destinationElement < 0 || destinationElement >= destination.GetImageCount())
        Refuse(FormatString("Graphics.CopyTexture called with invalid destination element index (got %i, have %i "
                            "elements/layers)",
                            destinationElement, destination.GetImageCount()),
               &destination);
    else if (sourceElement == destinationElement && sourceMip == destinationMip &&
             source.GetTextureID() == destination.GetTextureID())
        Refuse(FormatString("Graphics.CopyTexture called with identical source and destination element (srcElement "
                            "%i, srcMip %i, dstElement %i, dstMip %i).",
                            sourceElement, sourceMip, destinationElement, destinationMip),
               &source);
    else
        return true;
    // Reached only after one of the branches above has logged its refusal.
    return false;
}
} // namespace

CopyableTextureData GetCopyableTextureData(Texture& texture, int element)
{
    if (texture.IsDerivedFrom(Texture2D::s_ClassTypeRecord))
    {
        TextureImageData* image = static_cast<Texture2D&>(texture).GetUnsharedImageData();
        // The index is tested here before GetImageData uses it. An index outside the range gives
        // the same empty result as a texture without CPU bytes.
        if (image == nullptr || !image->HasBytes() || element < 0 || element >= image->GetImageCount())
            return {};
        return {image->GetImageData(element), image->GetImageSize(), image->GetFormat()};
    }
    if (texture.IsDerivedFrom(Texture2DArray::s_ClassTypeRecord))
    {
        Texture2DArray& array = static_cast<Texture2DArray&>(texture);
        // A negative element is raised to 0 before the unsigned conversion, so it selects the
        // first slice. With slices of 1024 bytes, element 3 starts at 3072 and needs a buffer of
        // at least 4096.
        const uint64_t offset = uint64_t(std::max(element, 0)) * array.GetSliceSize();
        // The end of the slice is compared, not its start, so a partly stored slice is rejected as
        // a whole.
        if (array.GetData() == nullptr || offset + array.GetSliceSize() > array.GetDataSize())
            return {};
        return {array.GetData() + offset, array.GetSliceSize(), array.GetTextureFormat()};
    }
    if (texture.IsDerivedFrom(Texture3D::s_ClassTypeRecord))
    {
        Texture3D& volume = static_cast<Texture3D&>(texture);
        if (volume.GetData() == nullptr)
            return {};
        return {volume.GetData(), volume.GetDataSize(), volume.GetTextureFormat()};
    }
    return {};
}

bool CopyTexture(Texture* source, Texture* destination)
{
    if (!CheckNotNull(source, destination))
        return false;
    // Comes before the size test because the image count means different things per kind: for a
    // volume it is the depth.
    if (source->GetDimension() != destination->GetDimension())
    {
        Refuse(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)",
                            source->GetDimension(), destination->GetDimension()),
               source);
        return false;
    }
    // The image count takes part as the third size, so volumes of unequal depth are refused here
    // too.
    if (source->GetGPUWidth() != destination->GetGPUWidth() || source->GetGPUHeight() != destination->GetGPUHeight() ||
        source->GetImageCount() != destination->GetImageCount())
    {
        Refuse(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)",
                            source->GetGPUWidth(), source->GetGPUHeight(), source->GetImageCount(),
                            destination->GetGPUWidth(), destination->GetGPUHeight(), destination->GetImageCount()),
               source);
        return false;
    }
    // The device call below takes no mip arguments, so both textures must have the same number of
    // levels.
    if (source->GetMipmapCount() != destination->GetMipmapCount())
    {
        Refuse(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                            source->GetMipmapCount(), destination->GetMipmapCount()),
               source);
        return false;
    }
    // Identity is judged by texture ID rather than by object address, since the ID is what the
    // device copy works with.
    if (source->GetTextureID() == destination->GetTextureID())
    {
        Refuse("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
               source);
        return false;
    }
    if (SameCopyableKind(*source, *destination))
    {
        // Every image of a 2D texture (a cubemap's six faces) is mirrored, not only the first.
        const CopyableTextureData from = WholeCopyableData(*source);
        const CopyableTextureData to = WholeCopyableData(*destination);
        // The byte check can still fail after equal dimensions, for example with 4-byte and 2-byte
        // pixels. Returning here keeps the device copy from running when the CPU copies could not
        // be matched.
        if (!CopyCPUBytes(from.data, from.bytes, to.data, to.bytes, "texture data sizes", source))
            return false;
    }
    // The CPU mirror is already done, so running without a device still returns true.
    if (IsGfxDeviceCreated())
        GetGfxDevice().CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination,
                           int destinationElement, int destinationMip)
{
    if (!CheckNotNull(source, destination) ||
        !CheckElementAndMip(*source, sourceElement, sourceMip, *destination, destinationElement, destinationMip))
        return false;
    // The sizes of the two chosen levels are compared, not those of the textures. Level 1 of a
    // 512x512 texture can therefore go to level 0 of a 256x256 one, as both are 256x256.
    const int sourceWidth = MipSide(source->GetGPUWidth(), sourceMip);
    const int sourceHeight = MipSide(source->GetGPUHeight(), sourceMip);
    const int destinationWidth = MipSide(destination->GetGPUWidth(), destinationMip);
    const int destinationHeight = MipSide(destination->GetGPUHeight(), destinationMip);
    if (sourceWidth != destinationWidth || sourceHeight != destinationHeight)
    {
        Refuse(FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sourceWidth,
                            sourceHeight, destinationWidth, destinationHeight),
               source);
        return false;
    }
    const CopyableLevel from = LevelOf(*source, sourceElement, sourceMip);
    const CopyableLevel to = LevelOf(*destination, destinationElement, destinationMip);
    // Levels with different byte counts are refused before the device call; a level without CPU
    // bytes on either side passes straight through.
    if (!CopyCPUBytes(from.data, from.size, to.data, to.size, "mip data sizes", source))
        return false;
    if (IsGfxDeviceCreated())
        GetGfxDevice().CopyTextureSlice(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(),
                                        destinationElement, destinationMip);
    return true;
}

bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    // Checking level 0 up front validates both element indices and rejects copying an element onto
    // itself before the loop starts.
    if (!CheckNotNull(source, destination) ||
        !CheckElementAndMip(*source, sourceElement, 0, *destination, destinationElement, 0))
        return false;
    // The loop uses one index for both textures, so each source level needs a counterpart in the
    // destination.
    if (source->GetMipmapCount() != destination->GetMipmapCount())
    {
        Refuse(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                            source->GetMipmapCount(), destination->GetMipmapCount()),
               source);
        return false;
    }
    // Each level goes through the full checks of the single-level copy, including its size
    // comparison, and the loop ends at the first one refused.
    for (int mip = 0; mip < source->GetMipmapCount(); ++mip)
        if (!CopyTextureElementMip(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    return true;
}

bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                       int height, Texture* destination, int destinationElement, int destinationMip, int destinationX,
                       int destinationY)
{
    if (!CheckNotNull(source, destination) ||
        !CheckElementAndMip(*source, sourceElement, sourceMip, *destination, destinationElement, destinationMip))
        return false;
    // Zero width or height is accepted; only negative values are refused. The upper-bound tests
    // below rely on this, as they compare only the far edges.
    if (sourceX < 0 || sourceY < 0 || width < 0 || height < 0 || destinationX < 0 || destinationY < 0)
    {
        Refuse(FormatString("Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, "
                            "srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
                            sourceX, sourceY, width, height, destinationX, destinationY),
               source);
        return false;
    }
    const int sourceMipWidth = MipSide(source->GetGPUWidth(), sourceMip);
    const int sourceMipHeight = MipSide(source->GetGPUHeight(), sourceMip);
    // The sum is formed in 64 bits because an int could overflow: sourceX 2147483647 with width 1
    // gives 2147483648, which is correctly found too large.
    if (int64_t(sourceX) + width > sourceMipWidth || int64_t(sourceY) + height > sourceMipHeight)
    {
        Refuse(FormatString("Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY %i, "
                            "srcWidth %i, srcHeight %i, srcMip %i)",
                            sourceX, sourceY, width, height, sourceMip),
               source);
        return false;
    }
    // The destination uses the same width and height, so a region copy never scales.
    if (int64_t(destinationX) + width > MipSide(destination->GetGPUWidth(), destinationMip) ||
        int64_t(destinationY) + height > MipSide(destination->GetGPUHeight(), destinationMip))
    {
        Refuse(FormatString("Graphics.CopyTexture called with region not fitting in destination element (dstX %i, "
                            "dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
                            destinationX, destinationY, width, height, destinationMip),
               source);
        return false;
    }
    // A depth texture copies whole levels only; refused before anything is copied.
    const bool depth = source->IsDepthTexture();
    // sourceX and sourceY need no test of their own: once the width and height equal the whole
    // level, the fit check above has already forced both to 0.
    if (depth && (width != sourceMipWidth || height != sourceMipHeight || destinationX != 0 || destinationY != 0))
    {
        Refuse("Graphics.CopyTexture called with depth resource with region not fitting whole subresource", source);
        return false;
    }
    const CopyableLevel from = LevelOf(*source, sourceElement, sourceMip);
    const CopyableLevel to = LevelOf(*destination, destinationElement, destinationMip);
    // Both sides must have CPU bytes for this level. Otherwise the mirror is skipped without a
    // message and only the device copy is made.
    if (from.data != nullptr && to.data != nullptr)
    {
        // Compressed formats store blocks, so a rectangle cannot be addressed by bytes per pixel
        // as the views below do. This is a warning and not a refusal: the CPU pixels stay as they
        // were and the device copy still follows.
        if (TextureFormatIsCompressed(from.format))
            WarningStringWithInstanceID(FormatString("Graphics.CopyTexture with a region will not copy readable "
                                                     "texture data for compressed formats (source texture format %i)",
                                                     from.format),
                                        source->GetInstanceID());
        else if (TextureFormatIsCompressed(to.format))
            WarningStringWithInstanceID(FormatString("Graphics.CopyTexture with a region will not copy readable "
                                                     "texture data for compressed formats (destination texture format "
                                                     "%i)",
                                                     to.format),
                                        destination->GetInstanceID());
        else
        {
            // The views take the level's own size and assume tightly packed rows: 64 pixels at 4
            // bytes give a stride of 256. They refer to the texture's memory directly, so the blit
            // writes into the destination's buffer.
            const ImageReference fromView(from.width, from.height, from.width * TextureFormatPixelBytes(from.format),
                                          from.format, from.data);
            const ImageReference toView(to.width, to.height, to.width * TextureFormatPixelBytes(to.format), to.format,
                                        to.data);
            // The destination comes first. Both clipped views have the same width and height, and
            // the earlier fit checks used GPU sizes.
            BlitImage(toView.ClipImage(destinationX, destinationY, width, height),
                      fromView.ClipImage(sourceX, sourceY, width, height), kImageBlitCopy);
        }
    }
    if (!IsGfxDeviceCreated())
        return true;
    GfxDevice& device = GetGfxDevice();
    // A depth copy was limited above to a whole source level placed at the destination's origin,
    // so the slice copy needs no rectangle or offset.
    if (depth)
        device.CopyTextureSlice(source->GetTextureID(), sourceElement, sourceMip, destination->GetTextureID(),
                                destinationElement, destinationMip);
    else
        device.CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip,
                                 RectInt{sourceX, sourceY, width, height}, destination->GetTextureID(),
                                 destinationElement, destinationMip, destinationX, destinationY);
    return true;
}
