/*
 * Implements the CPU side and the device upload of a volume texture. InitTexture validates the
 * request, then allocates one buffer sized by CalculateVolumeMipChainSize. RebuildMipMap works
 * inside that buffer and UploadTexture sends it to the device, so edited pixels reach the device
 * only through a later upload. The same size calculation decides how many bytes an asynchronous
 * read requests and what a deserialized texture must hold, so the in-memory and stored layouts
 * must change together.
 */
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image/ImageMipMap.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

// The base link names Texture although the C++ parent is BufferedTexture, so code that needs the
// buffered interface tests for concrete kinds, as WholeCopyableData does. Being constinit, the
// record is complete before any dynamic initializer runs, and its address can be used regardless
// of initialization order.
constinit ClassTypeRecord Texture3D::s_ClassTypeRecord{.base = &Texture::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Texture3D>,
                                                       .className = "Texture3D",
                                                       .persistentTypeID = 117,
                                                       .size = sizeof(Texture3D)};

namespace
{
constexpr int kMaxVolumeSide = 2048;
// Exclusive limit: a mip chain of exactly this many bytes is already refused.
constexpr uint64_t kLargestVolumeBytes = 2147483648u;

bool IsPowerOfTwoOrZero(int side)
{
    // A power of two shares no bits with its predecessor: 64 & 63 is 0, while 6 & 5 is 4. Zero
    // passes as well, so an empty side is not reported as an NPOT size.
    return (side & (side - 1)) == 0;
}
} // namespace

uint64_t CalculateVolumeMipChainSize(int width, int height, int depth, TextureFormat format, int mipCount)
{
    // A negative pixel size is clamped before the unsigned conversion, which would otherwise turn
    // it into an enormous count.
    const uint64_t pixelBytes = uint64_t(std::max(0, TextureFormatPixelBytes(format)));
    uint64_t size = 0;
    // Each side halves separately and stops at 1. For 8x4x2 at 4 bytes per pixel, four levels take
    // 256 + 32 + 8 + 4 = 300 bytes. A zero side counts as one texel.
    for (int mip = 0; mip < mipCount; ++mip)
        size += pixelBytes * uint64_t(std::max(1, width >> mip)) * uint64_t(std::max(1, height >> mip)) *
                uint64_t(std::max(1, depth >> mip));
    return size;
}

void RegisterClass_Texture3D(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Texture3D::s_ClassTypeRecord});
}

int Texture3D::GetDimension() const
{
    return kTexDim3D;
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    core::string message(kMemTempAlloc);
    // The tests form one chain, so a request with several problems logs only the first. The range
    // test compares as unsigned, which also catches negative sides: -1 becomes 4294967295, far
    // above 2048.
    if ((!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height) || !IsPowerOfTwoOrZero(depth)) &&
        !NPOTSupported(mipmaps))
        message = FormatString("NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth);
    else if (!TextureFormatIsValid(format))
        message = FormatString("Invalid texture format (%d) for Texture3D", format);
    else if (TextureFormatIsCompressed(format))
        message = FormatString("Texture3D does not support compressed formats (format %d)", format);
    else if (unsigned(width) > unsigned(kMaxVolumeSide) || unsigned(height) > unsigned(kMaxVolumeSide) ||
             unsigned(depth) > unsigned(kMaxVolumeSide))
        message = FormatString("Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width,
                               height, depth, kMaxVolumeSide);
    if (!message.empty())
    {
        ErrorStringWithInstanceID(message.c_str(), GetInstanceID());
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipmaps ? CalculateMipMapCount3D(width, height, depth) : 1;
    const uint64_t size = CalculateVolumeMipChainSize(width, height, depth, format, m_MipCount);
    // Sides within the limit can still multiply past it: 1024x1024x512 at 4 bytes per pixel is
    // exactly 2147483648 bytes and is refused. The 64-bit sum keeps this comparison meaningful.
    if (size >= kLargestVolumeBytes)
    {
        ErrorStringWithInstanceID(FormatString("Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed",
                                               width, height, depth),
                                  GetInstanceID());
        return false;
    }
    // The spare pixel lies beyond the size given to AdoptData, so m_DataSize comparisons see only
    // the real chain.
    const uint64_t allocated = size + uint64_t(TextureFormatPixelBytes(format));
    uint8_t* data = AllocateBytes(allocated);
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, size_t(allocated));
    AdoptData(data, size);
    // Clamping the divisor keeps an empty texture from dividing by zero; a width of 256 gives
    // 0.00390625.
    m_TexelSizeX = 1.0f / float(std::max(1, width));
    m_TexelSizeY = 1.0f / float(std::max(1, height));
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (TextureFormatIsCompressed(m_Format))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UploadTexture()
{
    if (m_DataRefused || !GetGraphicsCaps().has3DTextures || !IsGfxDeviceCreated())
        return;
    // A buffer shorter than the chain (a streamed volume keeps an empty one) goes as no data.
    const bool whole = m_Data != nullptr &&
                       m_DataSize >= CalculateVolumeMipChainSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
    // The byte count is an int here, hence the clamp. A null pointer with size 0 still passes the
    // dimensions and mip count on to the device.
    GetGfxDevice().UploadTexture3D(m_TexID, whole ? m_Data : nullptr,
                                   whole ? int(std::min<uint64_t>(m_DataSize, INT32_MAX)) : 0, m_Width, m_Height,
                                   m_Depth, int(GetUploadGfxFormat(m_Format, 0)), GetMipmapCount(), 0);
    FinishUpload();
}

bool Texture3D::ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool, int)
{
    // The mip choice and image index are ignored; the result comes from the first slice at full
    // width and height.
    return ExtractFirstSlice(destination, blitMode, m_Width, m_Height);
}

void Texture3D::PrepareAsyncUpload(AsyncUploadRequest& request, int /*mipSkip*/)
{
    // The level count comes from the request's settings, not m_MipCount, so the size below matches
    // the levels this upload was set up for.
    const int mipCount = int(request.GetSettingsField(kUploadSettingsMipCountShift, 8));
    request.format = m_Format;
    request.width = request.dataWidth;
    request.height = request.dataHeight;
    request.depth = m_Depth;
    // The volume is one image: the read is exactly the stored stream.
    request.imageCount = 1;
    // Crunched data has a variable length that dimensions cannot predict, so the stored stream's
    // size is used instead.
    request.dataSize = TextureFormatIsCrunched(m_Format)
                           ? m_StreamData.size
                           : CalculateVolumeMipChainSize(m_Width, m_Height, m_Depth, m_Format, mipCount);
    if (HasMipMap())
        request.flags |= kUploadHasMipMaps;
    m_Uploaded = true;
}

template<typename TransferFunction>
void Texture3D::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // A 32-bit copy is what gets stored. InitTexture keeps chains below 2 GB, so its sizes fit. On
    // reading, this local receives the stored value and is handed on to TransferReadImageData.
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(m_Width, "m_Width", kNotEditableMetaFlag);
    transfer.Transfer(m_Height, "m_Height", kNotEditableMetaFlag);
    transfer.Transfer(m_Depth, "m_Depth", kNotEditableMetaFlag);
    transfer.Transfer(m_Format, "m_Format");
    bool legacyForm = false;
    // The if constexpr keeps the version query out of the other transfer types, which then need
    // not provide IsVersionAtMost. The sides must already be read by now, because the legacy
    // branch derives the level count from them.
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        legacyForm = transfer.IsVersionAtMost(1);
    if (legacyForm)
    {
        // Version 1 kept whether there are mips: absent or false is one level.
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap", kAlignBytesFlag);
        m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
    }
    else
        transfer.Transfer(m_MipCount, "m_MipCount", kNotEditableMetaFlag | kAlignBytesFlag);
    transfer.Transfer(dataSize, "m_DataSize", kNotEditableMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_IsReadable, "m_IsReadable", kAlignBytesFlag);
    if constexpr (TransferFunction::IsReading())
    {
        // The order matters: the sides are proven non-negative before the mip count is calculated
        // from them, and the level count is bounded before it is used as a shift range.
        const bool valid = TextureFormatIsValid(m_Format) && m_Width >= 0 &&
                           m_Height >= 0 && m_Depth >= 0 && m_MipCount >= 1 &&
                           m_MipCount <= CalculateMipMapCount3D(m_Width, m_Height, m_Depth);
        // An invalid header asks for UINT64_MAX bytes, which a 32-bit dataSize can never reach.
        const uint64_t wanted =
            valid ? CalculateVolumeMipChainSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount) : UINT64_MAX;
        TransferReadImageData(transfer, "Texture3D", dataSize, wanted,
                              uint64_t(std::max(0, TextureFormatPixelBytes(m_Format))));
        // Texel sizes are not serialized, so they are derived again from the sides just read.
        m_TexelSizeX = 1.0f / float(std::max(1, m_Width));
        m_TexelSizeY = 1.0f / float(std::max(1, m_Height));
    }
    else
        TransferWriteImageData(transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Texture3D, Texture)
