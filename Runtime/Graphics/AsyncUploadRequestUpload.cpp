// The device side of one asynchronous upload request: the images derived
// from streamed pixels on a job thread, and the upload by dimension.

#include <algorithm>
#include <bit>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// m_LightmapFormat 6: an image that must be enlarged is padded rather than scaled.
constexpr int kUsagePadded = 6;

// Zero and negative sizes count as not a power of two, and the sign is tested before the casts
// because INT_MIN cast to unsigned has a single bit set. So 256 x 128 passes, while 256 x 100 and
// 0 x 64 do not.
bool IsPOT(int width, int height)
{
    return width > 0 && height > 0 && std::has_single_bit(unsigned(width)) && std::has_single_bit(unsigned(height));
}

// A stored count of 0 reads as 1, so the mip loops and the device calls get at least the base
// level. The field is 8 bits wide, which bounds the result at 255.
int MipCountOf(const AsyncUploadRequest& request)
{
    return std::max(1, int(request.GetSettingsField(kUploadSettingsMipCountShift, 8)));
}

// Describes the pixels without copying them, so they must outlive the returned source. The image
// size is one image with all its mips, which makes it the stride from one image to the next as
// well.
TextureImageSource SourceOf(const AsyncUploadRequest& request, const uint8_t* pixels)
{
    TextureImageSource source;
    source.bytes = pixels;
    source.imageSize = request.dataSize;
    source.width = request.width;
    source.height = request.height;
    source.imageCount = std::max(1, request.imageCount);
    source.format = request.format;
    source.mipCount = MipCountOf(request);
    return source;
}

// Images lie one after another, each with its whole mip chain, so the address is the image's start
// plus the offset of the mip inside the chain. The returned reference points into the image's own
// memory. Each side stops at 1: mip 7 of a 256 x 64 image is 2 x 1, since 64 >> 7 would be 0.
ImageReference LevelOf(const AsyncUploadImage& image, int index, int mip)
{
    const int width = std::max(1, image.width >> mip);
    const int height = std::max(1, image.height >> mip);
    uint8_t* data = image.data + uint64_t(index) * image.imageSize +
                    CalculateImageMipMapSize(image.width, image.height, image.format, mip);
    return ImageReference(width, height, width * TextureFormatPixelBytes(image.format), image.format, data);
}

// What the 2D, derived and sampler steps of a single upload share. It holds references to the
// device and the request, so it must not outlive the call that builds it. It is initialised by
// position, so the order of the fields matters.
struct RequestUpload
{
    GfxDevice& device;
    const AsyncUploadRequest& request;
    GLTextureSettings settings;
    int colorSpace;
    bool hasMips;

    // Pixels, size, format and the enlarged mark come from the caller, because they differ between
    // the streamed data and the derived images; mip count, usage, flags and color space are the
    // request's for either texture id.
    void Upload2D(int32_t texture, const uint8_t* pixels, uint64_t size, int width, int height, TextureFormat format,
                  bool enlarged) const
    {
        TextureUpload2DRecord record;
        record.texture = TextureID(texture);
        record.data = pixels;
        record.dataSize = size;
        record.width = width;
        record.height = height;
        record.mipCount = MipCountOf(request);
        record.format = format;
        record.uploadFlags = uint32_t(request.uploadFlags);
        record.usage = int(request.GetSettingsField(kUploadSettingsUsageShift, 4));
        record.colorSpace = colorSpace;
        record.masterTextureLimit = GetMasterTextureLimit();
        record.device = &device;
        record.enlarged = enlarged;
        UploadTexture2DData(record);
    }
    void Configure(int32_t texture, int dimension, bool isNPOT) const
    {
        Texture::ApplySamplerSettings(settings, device, TextureID(texture), dimension, hasMips, colorSpace,
                                      kShadowSamplingNone, isNPOT);
    }
    // Uploads what BuildDerivedImages wrote, so that must have finished first. The streamed pixels
    // themselves are not read here; the data size at request time only serves to tell whether the
    // unscaled image was enlarged.
    bool UploadDerived() const
    {
        const AsyncUploadImage& unscaled = request.unscaledImage;
        const AsyncUploadImage& scaled = request.uploadImage;
        // One larger side is enough: data of 100 x 64 held in a 128 x 64 image counts as enlarged.
        const bool enlarged = request.dataWidth < unscaled.width || request.dataHeight < unscaled.height;
        // The size handed on covers one uncompressed pixel more than the image itself, as for
        // pixels uploaded straight from the ring block.
        const auto spare = [](const AsyncUploadImage& image) {
            return image.imageSize + uint64_t(TextureFormatUncompressedPixelBytes(image.format));
        };
        device.DeleteTexture(TextureID(request.textureID));
        // With padded usage the unscaled image goes to the first texture id, and the scaled image
        // and the second id are left alone, even when the unscaled copy flag is set.
        if (request.GetSettingsField(kUploadSettingsUsageShift, 4) == kUsagePadded)
        {
            Upload2D(request.textureID, unscaled.data, spare(unscaled), unscaled.width, unscaled.height,
                     unscaled.format, enlarged);
            Configure(request.textureID, kTexDim2D, false);
            return true;
        }
        Upload2D(request.textureID, scaled.data, spare(scaled), scaled.width, scaled.height, scaled.format, false);
        Configure(request.textureID, kTexDim2D, false);
        if (request.flags & kUploadUnscaledCopy)
        {
            device.DeleteTexture(TextureID(request.secondTextureID));
            Upload2D(request.secondTextureID, unscaled.data, spare(unscaled), unscaled.width, unscaled.height,
                     unscaled.format, enlarged);
            Configure(request.secondTextureID, kTexDim2D, false);
        }
        return true;
    }
};
} // namespace

// Writes only to the memory the two images point at, so their data, image size, dimensions and
// format must be set beforehand. It reads the ring data, which must stay in place until it
// returns. Without a data size or pixels it leaves both images as they are.
void BuildDerivedImages(AsyncUploadRequest& request)
{
    if (request.dataWidth == 0 || request.dataHeight == 0 || request.data == nullptr)
        return;
    const TextureImageSource source = SourceOf(request, request.data);
    const bool padded = request.GetSettingsField(kUploadSettingsUsageShift, 4) == kUsagePadded;
    const AsyncUploadImage& unscaled = request.unscaledImage;
    // Uses the request's own count, not the source's, which is raised to at least 1; with a count
    // of 0 nothing is written.
    for (int image = 0; image < request.imageCount; ++image)
    {
        for (int mip = 0; mip < source.mipCount; ++mip)
        {
            // Padded usage never uploads the scaled image, so its memory is not touched here and
            // need not exist.
            if (!padded)
                ExtractTextureImage(source, LevelOf(request.uploadImage, image, mip), kImageBlitBilinearScale, true,
                                    image);
            const ImageReference destination = LevelOf(unscaled, image, mip);
            // The destination format decides: uncompressed pixels go through the general
            // extraction, while compressed ones are copied as blocks, with the level's address
            // worked out by hand.
            if (!TextureFormatIsCompressed(unscaled.format))
            {
                ExtractTextureImage(source, destination, kImageBlitCopy, true, image);
                continue;
            }
            const int sourceMip = std::min(mip, source.mipCount - 1);
            const uint8_t* level = source.bytes + uint64_t(image) * source.imageSize +
                                   CalculateImageMipMapSize(source.width, source.height, source.format, sourceMip);
            // Source and destination levels may differ in size. With a 100 x 60 source and a 128 x
            // 64 image, mip 1 puts 50 x 30 pixels into a 64 x 32 level.
            CopyBlockImagePadded(unscaled.format, level, std::max(1, source.width >> sourceMip),
                                 std::max(1, source.height >> sourceMip), destination.GetImageData(),
                                 destination.GetWidth(), destination.GetHeight(), true);
        }
    }
}

bool UploadAsyncRequest(GfxDevice& device, AsyncUploadRequest& request)
{
    // Decrunched data wins over the ring block, which holds the still crunched bytes in that case.
    const uint8_t* pixels = request.decrunchedData != nullptr ? request.decrunchedData : request.data;
    if (pixels == nullptr)
        return false;
    RequestUpload upload{device, request, {}, request.flags & kUploadColorSpaceMask,
                         (request.flags & kUploadHasMipMaps) != 0};
    // The settings must be complete before the switch, since Configure passes them on for
    // whichever texture id is uploaded.
    upload.settings.m_FilterMode = int32_t(request.GetSettingsField(kUploadSettingsFilterShift, 3));
    upload.settings.m_Aniso = int32_t(request.GetSettingsField(kUploadSettingsAnisoShift, 6));
    upload.settings.m_MipBias = request.mipBias;
    upload.settings.m_WrapU = int32_t(request.GetSettingsField(kUploadSettingsWrapUShift, 2));
    upload.settings.m_WrapV = int32_t(request.GetSettingsField(kUploadSettingsWrapVShift, 2));
    upload.settings.m_WrapW = int32_t(request.GetSettingsField(kUploadSettingsWrapWShift, 2));
    Texture::ClampFilterForTextureFormat(upload.settings, request.format);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const int mipCount = MipCountOf(request);
    const TextureID texture = TextureID(request.textureID);
    // The ring block holds one spare pixel after the data; decrunched data has none.
    const uint64_t dataSize = request.dataSize * uint64_t(std::max(1, request.imageCount)) +
                              (request.decrunchedData != nullptr
                                   ? 0
                                   : uint64_t(TextureFormatUncompressedPixelBytes(request.format)));
    // The minimum is taken in 64 bits before narrowing; a plain cast would turn 3 GiB into a
    // negative size.
    const int clampedSize = int(std::min<uint64_t>(dataSize, INT32_MAX));
    const uint32_t flags = uint32_t(request.uploadFlags);
    switch (int(request.GetSettingsField(kUploadSettingsDimensionShift, 4)))
    {
        case kTexDim2D:
        {
            // The derived images replace the streamed pixels entirely, so this is decided before
            // the texture is deleted or anything is uploaded.
            if (request.flags & kUploadDerivedImages)
                return upload.UploadDerived();
            const bool isNPOT = !IsPOT(request.width, request.height);
            device.DeleteTexture(texture);
            upload.Upload2D(request.textureID, pixels, dataSize, request.width, request.height, request.format, false);
            upload.Configure(request.textureID, kTexDim2D, isNPOT);
            // Without derived images both texture ids receive the same pixels and the same sampler
            // settings.
            if (request.flags & kUploadUnscaledCopy)
            {
                device.DeleteTexture(TextureID(request.secondTextureID));
                upload.Upload2D(request.secondTextureID, pixels, dataSize, request.width, request.height,
                                request.format, false);
                upload.Configure(request.secondTextureID, kTexDim2D, isNPOT);
            }
            return true;
        }
        case kTexDim3D:
            // A device without the feature counts as success: nothing is uploaded or configured,
            // and the caller sees no failure. Both array cases below do the same.
            if (!caps.has3DTextures)
                return true;
            device.UploadTexture3D(texture, pixels, clampedSize, request.width, request.height, request.depth,
                                   int(GetUploadGfxFormat(request.format, 0)), mipCount, flags);
            upload.Configure(request.textureID, kTexDim3D, false);
            return true;
        case kTexDimCube:
            device.DeleteTexture(texture);
            // Only the width is passed, as cube faces are square. On failure the old texture is
            // already gone and no sampler settings are applied.
            if (!UploadCubemapData(texture, pixels, dataSize, request.faceSize, request.width, mipCount, request.format,
                                   flags, upload.colorSpace, device))
                return false;
            upload.Configure(request.textureID, kTexDimCube, false);
            return true;
        case kTexDim2DArray:
            if (!(caps.shaderCaps & kGfxCaps2DArrays))
                return true;
            // Arrays are sized by the slice, not by the total computed above, with the same limit
            // against overflow.
            device.UploadTexture2DArray(texture, pixels, int(std::min<uint64_t>(request.sliceDataSize, INT32_MAX)),
                                        request.width, request.height, request.depth,
                                        int(GetUploadGfxFormat(request.format, upload.colorSpace)), mipCount, flags);
            upload.Configure(request.textureID, kTexDim2DArray, false);
            return true;
        case kTexDimCubeArray:
            if (!(caps.shaderCaps & kGfxCapsCubeArrays))
                return true;
            device.UploadTextureCubeArray(texture, pixels, int(std::min<uint64_t>(request.sliceDataSize, INT32_MAX)),
                                          request.width, request.cubeCount,
                                          int(GetUploadGfxFormat(request.format, upload.colorSpace)), mipCount,
                                          flags);
            upload.Configure(request.textureID, kTexDimCubeArray, false);
            return true;
        // A dimension without a case is reported as failed before any device call is made.
        default:
            return false;
    }
}
