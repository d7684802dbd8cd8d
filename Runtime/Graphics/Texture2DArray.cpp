/*
 * Builds, mips, uploads and serializes an array texture whose slices lie one behind the other in a
 * single CPU buffer. m_SliceSize, the bytes of one slice with its mip chain, ties the steps
 * together: InitTexture or a read through TransferFields sets it, and RebuildMipMap and
 * UploadTexture use it to find slices and to check the buffer. Streamed data takes another path,
 * where PrepareAsyncUpload describes the read to the upload manager and works out the slice size
 * from the request's own mip count.
 */
#include "Runtime/Graphics/Texture2DArray.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image/ImageMipMap.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord Texture2DArray::s_ClassTypeRecord{.base = &Texture::s_ClassTypeRecord,
                                                            .factory = &ObjectFactory<Texture2DArray>,
                                                            .className = "Texture2DArray",
                                                            .persistentTypeID = 187,
                                                            .size = sizeof(Texture2DArray)};

namespace
{
// One byte less than 2 GiB, the largest signed 32-bit value. A total within it also fits the
// 32-bit m_DataSize field that TransferFields writes.
constexpr uint64_t kLargestArrayBytes = 2147483647;

bool Has2DArrays()
{
    return (GetGraphicsCaps().shaderCaps & kGfxCaps2DArrays) != 0;
}
} // namespace

void RegisterClass_Texture2DArray(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Texture2DArray::s_ClassTypeRecord});
}

int Texture2DArray::GetDimension() const
{
    return kTexDim2DArray;
}

bool Texture2DArray::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    // The checks form one chain, so only the first failure is reported. The format is checked
    // before the size calculation below, which depends on it.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const char* error = nullptr;
    core::string message(kMemTempAlloc);
    if (!Has2DArrays())
        error = "Texture2DArray is not supported on this platform/GPU";
    else if (!TextureFormatIsValid(format))
        message = FormatString("Invalid texture format (%i) for Texture2DArray", format);
    else if (width < 1 || width > caps.maxTextureSize)
        message = FormatString("Texture2DArray has out of range width (got %i max supported %i)", width,
                               caps.maxTextureSize);
    else if (height < 1 || height > caps.maxTextureSize)
        message = FormatString("Texture2DArray has out of range height (got %i max supported %i)", height,
                               caps.maxTextureSize);
    else if (depth < 1 || depth > caps.maxTextureArraySlices)
        message = FormatString("Texture2DArray has out of range depth (got %i max supported %i)", depth,
                               caps.maxTextureArraySlices);
    // A fixed text sits in error and a formatted one in message; either of them means that a check
    // failed.
    if (error != nullptr || !message.empty())
    {
        ErrorStringWithInstanceID(error != nullptr ? error : message.c_str(), GetInstanceID());
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    // Depth is passed as 1 because slices do not shrink from level to level; only width and height
    // decide the chain length.
    m_MipCount = mipmaps ? CalculateMipMapCount3D(width, height, 1) : 1;
    const uint64_t sliceSize = CalculateImageMipMapSize(width, height, format, m_MipCount);
    // The product is formed in 64 bits so that the limit test sees the true size. Two RGBA32
    // slices of 16384 x 16384 without mips take 2 x 1073741824 = 2147483648 bytes, one more than
    // the limit, and are refused.
    const uint64_t total = sliceSize * uint64_t(depth);
    if (total > kLargestArrayBytes)
    {
        ErrorStringWithInstanceID("Texture2DArray is too large; only support up to 2GB sizes", GetInstanceID());
        return false;
    }
    uint8_t* data = AllocateBytes(total);
    if (data == nullptr)
        return false;
    // With every byte at 255, an 8-bit RGBA format starts out as opaque white.
    std::memset(data, 0xFF, size_t(total));
    AdoptData(data, total);
    m_SliceSize = sliceSize;
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture2DArray::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    // Tested after the single-level return, so a compressed array without a chain passes quietly
    // and only one with mips logs the error.
    if (TextureFormatIsCompressed(m_Format))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed 2DArray textures is not supported",
                                  GetInstanceID());
        return;
    }
    // Level 0 of a slice starts at slice x m_SliceSize, and its smaller levels are made from it
    // within the same slice. With a slice size of 21844 bytes, slice 3 begins at byte 65532.
    for (int slice = 0; slice < m_Depth; ++slice)
        CreateMipMap(m_Data + uint64_t(slice) * m_SliceSize, m_Width, m_Height, 1, m_Format);
}

void Texture2DArray::UploadTexture()
{
    // The buffer must hold every slice (a streamed array keeps an empty one).
    if (!Has2DArrays() || m_Data == nullptr || m_SliceSize == 0 || m_DataSize < m_SliceSize * uint64_t(m_Depth) ||
        !IsGfxDeviceCreated())
        return;
    GetGfxDevice().UploadTexture2DArray(m_TexID, m_Data, int(std::min<uint64_t>(m_SliceSize, INT32_MAX)), m_Width,
                                        m_Height, m_Depth,
                                        int(GetUploadGfxFormat(m_Format, GetActiveTextureColorSpace())), m_MipCount,
                                        0);
    // Reached only once the device call was made; the early return above leaves the upload state
    // as it was.
    FinishUpload();
}

bool Texture2DArray::ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool, int)
{
    return ExtractFirstSlice(destination, blitMode, m_Width, m_Height);
}

void Texture2DArray::PrepareAsyncUpload(AsyncUploadRequest& request, int /*mipSkip*/)
{
    // The level count comes from the request, not from m_MipCount, so the sizes below match the
    // levels that the request carries.
    const int mipCount = int(request.GetSettingsField(kUploadSettingsMipCountShift, 8));
    request.format = m_Format;
    request.width = request.dataWidth;
    request.height = request.dataHeight;
    // The request reads one slice per image, so the read is exactly the stored stream.
    const uint64_t sliceSize = CalculateImageMipMapSize(m_Width, m_Height, m_Format, mipCount);
    request.sliceDataSize = sliceSize;
    request.depth = m_Depth;
    // Plain formats read m_Depth images of sliceSize bytes: 4 slices of 1000 bytes give dataSize
    // 1000 and imageCount 4. Crunched data has no fixed size per slice, so the whole stream is
    // read as one image.
    request.dataSize = TextureFormatIsCrunched(m_Format) ? m_StreamData.size : sliceSize;
    request.imageCount = TextureFormatIsCrunched(m_Format) ? 1 : m_Depth;
    if (HasMipMap())
        request.flags |= kUploadHasMipMaps;
    m_Uploaded = true;
}

template<typename TransferFunction>
void Texture2DArray::TransferFields(TransferFunction& transfer)
{
    // A local 32-bit copy: a write stores the current buffer size through it, while a read
    // overwrites it with the stored size, which then goes to TransferReadLayers.
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(m_Width, "m_Width", kNotEditableMetaFlag);
    transfer.Transfer(m_Height, "m_Height", kNotEditableMetaFlag);
    transfer.Transfer(m_Depth, "m_Depth", kNotEditableMetaFlag);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kNotEditableMetaFlag);
    transfer.Transfer(dataSize, "m_DataSize", kNotEditableMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable", kAlignBytesFlag);
    if constexpr (TransferFunction::IsReading())
    {
        // The pixel data comes last because reading it needs the shape, format and size read
        // above. The slice size is not a stored field and is set again here.
        m_SliceSize = TransferReadLayers(transfer, "Texture2DArray", dataSize, m_Width, m_Height, m_Depth, m_Format);
    }
    else
        TransferWriteImageData(transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Texture2DArray, Texture)
