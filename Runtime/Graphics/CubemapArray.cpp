/*
 * Holds the faces of several cubes in one CPU buffer and sends them to the device in a single
 * call. InitTexture validates the request, then allocates and fills the buffer; reading a
 * serialized array fills the same fields through TransferFields instead. m_FaceSize is the stride
 * between faces that RebuildMipMap and UploadTexture depend on, and UploadTexture does nothing
 * while it is zero. PrepareAsyncUpload works from the stored stream and computes its own face size
 * from the request's mip count.
 */
#include "Runtime/Graphics/CubemapArray.h"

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

namespace
{
// Totals must stay below this value, so the largest accepted buffer is 2147483647 bytes.
constexpr uint64_t kLargestCubeArrayBytes = 2147483648u;
// The placeholder records of unregistered classes carry this id.
constexpr int32_t kUnregisteredClassID = -1;

bool HasCubeArrays()
{
    return (GetGraphicsCaps().shaderCaps & kGfxCapsCubeArrays) != 0;
}
} // namespace

const ClassTypeRecord* CubemapArray::GetClassTypeRecord() const
{
    return GetClassTypeRegistry().FindOrCreateByClassID(kUnregisteredClassID);
}

int CubemapArray::GetDimension() const
{
    return kTexDimCubeArray;
}

bool CubemapArray::InitTexture(int width, int height, int cubemapCount, TextureFormat format, bool mipmaps)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    core::string message(kMemTempAlloc);
    // The first failing check supplies the message, and an empty message afterwards means that all
    // of them passed. The count is widened to 64 bits because 400000000 cubes times 6 would
    // overflow an int. With a limit of 2048 slices, 341 cubes (2046 faces) pass and 342 (2052
    // faces) do not.
    if (!HasCubeArrays())
        message = "TextureCubeArray is not supported on this platform/GPU";
    else if (!TextureFormatIsValid(format))
        message = FormatString("Invalid texture format (%i) for TextureCubeArray", format);
    else if (width < 1 || width > caps.maxTextureSize)
        message = FormatString("TextureCubeArray has out of range width (got %i max supported %i)", width,
                               caps.maxTextureSize);
    else if (height < 1 || height > caps.maxTextureSize)
        message = FormatString("TextureCubeArray has out of range height (got %i max supported %i)", height,
                               caps.maxTextureSize);
    else if (cubemapCount < 1 || int64_t(cubemapCount) * 6 > caps.maxTextureArraySlices)
        message = FormatString("TextureCubeArray has out of range cubemap count (got %i max supported %i)",
                               cubemapCount, caps.maxTextureArraySlices / 6);
    if (!message.empty())
    {
        ErrorStringWithInstanceID(message.c_str(), GetInstanceID());
        return false;
    }
    m_Width = width;
    m_CubemapCount = cubemapCount;
    m_Format = format;
    // The chain runs down to one texel, so a width of 256 gives 9 levels.
    m_MipCount = mipmaps ? CalculateMipMapCount3D(width, width, 1) : 1;
    const uint64_t faceSize = CalculateImageMipMapSize(width, width, format, m_MipCount);
    // For 1024 x 1024 faces of 4 bytes per texel without mips, a face takes 4194304 bytes and a
    // cube 25165824. 85 cubes come to 2139095040 bytes and fit; 86 come to 2164260864 and are
    // refused.
    const uint64_t total = faceSize * uint64_t(cubemapCount) * 6;
    if (total >= kLargestCubeArrayBytes)
    {
        ErrorStringWithInstanceID("TextureCubeArray is too large; only support up to 2GB sizes", GetInstanceID());
        return false;
    }
    uint8_t* data = AllocateBytes(total);
    if (data == nullptr)
        return false;
    std::memset(data, 0xFF, size_t(total));
    AdoptData(data, total);
    m_FaceSize = faceSize;
    // The width was checked to be at least 1, so the division is defined; a width of 256 gives
    // 0.00390625.
    m_TexelSizeX = m_TexelSizeY = 1.0f / float(width);
    return true;
}

void CubemapArray::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (TextureFormatIsCompressed(m_Format))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed CubemapArray textures is not supported",
                                  GetInstanceID());
        return;
    }
    // Faces of all cubes are walked as one run. Face 8, for example, is face 2 of cube 1 and
    // starts 8 * m_FaceSize bytes into the buffer.
    for (int face = 0; face < 6 * m_CubemapCount; ++face)
        CreateMipMap(m_Data + uint64_t(face) * m_FaceSize, m_Width, m_Width, 1, m_Format);
}

// Every failed precondition returns silently and skips FinishUpload, so the array is not marked as
// done when nothing was sent.
void CubemapArray::UploadTexture()
{
    // The buffer must hold every face (a streamed array keeps an empty one).
    if (!HasCubeArrays() || m_Data == nullptr || m_FaceSize == 0 ||
        m_DataSize < m_FaceSize * 6 * uint64_t(m_CubemapCount) || !IsGfxDeviceCreated())
        return;
    GetGfxDevice().UploadTextureCubeArray(m_TexID, m_Data, int(std::min<uint64_t>(m_FaceSize, INT32_MAX)), m_Width,
                                          m_CubemapCount,
                                          int(GetUploadGfxFormat(m_Format, GetActiveTextureColorSpace())),
                                          m_MipCount, 0);
    FinishUpload();
}

bool CubemapArray::ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool, int)
{
    // The mip choice and the image index are ignored.
    return ExtractFirstSlice(destination, blitMode, m_Width, m_Width);
}

void CubemapArray::PrepareAsyncUpload(AsyncUploadRequest& request, int /*mipSkip*/)
{
    // The mip count and the data width and height are read from the request, so the caller must
    // have filled them in before this call. Cubemap's version writes them itself.
    const int mipCount = int(request.GetSettingsField(kUploadSettingsMipCountShift, 8));
    request.format = m_Format;
    request.width = request.dataWidth;
    request.height = request.dataHeight;
    request.cubeCount = m_CubemapCount;
    // The request reads one face per image, so the read is exactly the stored stream.
    const uint64_t faceSize = CalculateImageMipMapSize(m_Width, m_Width, m_Format, mipCount);
    request.faceSize = request.sliceDataSize = faceSize;
    request.depth = GetImageCount();
    // Two cubes with 16384-byte faces become 12 images of 16384 bytes, 196608 in total. A crunched
    // stream cannot be split by face, so it is read whole as one image.
    request.dataSize = TextureFormatIsCrunched(m_Format) ? m_StreamData.size : faceSize;
    request.imageCount = TextureFormatIsCrunched(m_Format) ? 1 : GetImageCount();
    if (HasMipMap())
        request.flags |= kUploadHasMipMaps;
    m_Uploaded = true;
}

template<typename TransferFunction>
void CubemapArray::TransferFields(TransferFunction& transfer)
{
    // A 32-bit local stands in for the 64-bit member: writing stores the current size, and reading
    // replaces it with the stored one for TransferReadLayers.
    uint32_t dataSize = uint32_t(m_DataSize);
    transfer.Transfer(m_Width, "m_Width", kNotEditableMetaFlag);
    transfer.Transfer(m_CubemapCount, "m_CubemapCount", kNotEditableMetaFlag);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kNotEditableMetaFlag);
    transfer.Transfer(dataSize, "m_DataSize", kNotEditableMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable", kAlignBytesFlag);
    // The layers come last because reading them needs the width, count, format and size
    // transferred above.
    if constexpr (TransferFunction::IsReading())
    {
        // Counts that are negative or above 357913941 would not survive the multiplication by 6,
        // so they are passed on as -1 faces.
        const int faces = m_CubemapCount >= 0 && m_CubemapCount <= INT32_MAX / 6 ? 6 * m_CubemapCount : -1;
        // The face size is not serialized; the layer reader returns it.
        m_FaceSize = TransferReadLayers(transfer, "CubemapArray", dataSize, m_Width, m_Width, faces, m_Format);
    }
    else
        TransferWriteImageData(transfer);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(CubemapArray, Texture)
