/*
 * Creates, uploads and serializes a six-face texture on top of Texture2D's storage. InitTexture
 * checks the face shape and passes a fixed image count to the base class. Pixels then reach the
 * device by one of two paths: UploadTexture sends the CPU image at once through UploadCubemapData,
 * while PrepareAsyncUpload only describes the stored stream in a request. Both paths overwrite the
 * wrap modes with clamp and set m_Uploaded. RebuildMipMap changes the CPU image alone, so an
 * upload must follow before the device sees the new levels.
 */
#include "Runtime/Graphics/Cubemap.h"

#include <algorithm>
#include <bit>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image/DecrunchTexture.h"
#include "Runtime/Graphics/Image/ImageMipMap.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"

constinit ClassTypeRecord Cubemap::s_ClassTypeRecord{.base = &Texture2D::s_ClassTypeRecord,
                                                     .factory = &ObjectFactory<Cubemap>,
                                                     .className = "Cubemap",
                                                     .persistentTypeID = 89,
                                                     .size = sizeof(Cubemap)};

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(label)
{
    // One null pointer per face, so the list has six entries even before anything is read into it.
    m_SourceTextures.resize_fill(kFaceCount, PPtr<Texture2D>());
}

Cubemap::~Cubemap() = default;

void RegisterClass_Cubemap(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Cubemap::s_ClassTypeRecord});
}

int Cubemap::GetDimension() const
{
    return kTexDimCube;
}

// The image count argument is ignored in favour of kFaceCount. Both checks run before the base
// class is called, so a rejected size changes nothing here.
bool Cubemap::InitTexture(int width, int height, TextureFormat format, uint32_t flags, int /*imageCount*/,
                          int mipCount, intptr_t nativeTexture, int nativeDimension)
{
    // The sign tests come first because the casts would hide a negative size: INT32_MIN becomes
    // 2147483648, which has a single bit set.
    const bool powerOfTwo = width > 0 && height > 0 && std::has_single_bit(unsigned(width)) &&
                            std::has_single_bit(unsigned(height));
    // A mip count of -1 leaves the decision to the kMipMaps flag; a count of 0 or 1 means no mips
    // whatever the flag says.
    const bool hasMips = mipCount > 1 || (mipCount == -1 && (flags & kMipMaps) != 0);
    if (!powerOfTwo && !NPOTSupported(hasMips))
    {
        ErrorStringWithInstanceID("NPOT Cubemaps are not supported", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringWithInstanceID("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture, nativeDimension);
}

// Returns false only when crunched data is null, too large or cannot be transcoded. Data in other
// formats goes to the device without a null check, so the caller must make sure there are bytes,
// as UploadTexture does with HasBytes.
bool UploadCubemapData(TextureID texture, const uint8_t* data, uint64_t totalSize, uint64_t faceSize, int side,
                       int mipCount, TextureFormat format, uint32_t uploadFlags, int colorSpace, GfxDevice& device)
{
    uint8_t* transcoded = nullptr;
    if (TextureFormatIsCrunched(format))
    {
        // The size is narrowed to 32 bits below, so a larger total is refused rather than cut
        // short.
        if (data == nullptr || totalSize > UINT32_MAX)
            return false;
        uint32_t size = uint32_t(totalSize);
        transcoded = DecrunchTexture(data, size, format, mipCount, side, side, Cubemap::kFaceCount, kMemTexture);
        if (transcoded == nullptr)
            return false;
        data = transcoded;
        totalSize = size;
        // After transcoding, size counts the bytes of all six equal faces, so 98304 bytes give
        // 16384 per face.
        faceSize = size / Cubemap::kFaceCount;
        uploadFlags &= ~1u;
    }
    // The device takes int sizes; the caps keep a total above INT32_MAX from turning negative in
    // the cast.
    device.UploadTextureCube(texture, data, int(std::min<uint64_t>(totalSize, INT32_MAX)),
                             int(std::min<uint64_t>(faceSize, INT32_MAX)), side,
                             int(GetUploadGfxFormat(format, colorSpace)), mipCount, uploadFlags);
    // The transcoded buffer belongs to this function and ends here, so the upload call must not
    // hold on to the pointer.
    if (transcoded != nullptr)
        FENRA_FREE(kMemTexture, transcoded);
    return true;
}

void Cubemap::UploadTexture(bool /*dontUseSubImage*/)
{
    if (GetGPUWidth() != GetGPUHeight() || m_ImageData == nullptr || m_ImageData->GetImageCount() != kFaceCount)
    {
        ErrorString("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6");
        return;
    }
    // Without a device this returns silently and leaves m_Uploaded as it was.
    if (!IsGfxDeviceCreated())
        return;
    m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    TextureImageData& faces = *m_ImageData;
    // This reference keeps the image alive during the upload. It is paired with the Release below,
    // so a return added between the two would leak it.
    faces.AddRef();
    // Crunched data is one stream for all faces and has no fixed size per face, so its stored size
    // is used. Otherwise six faces of 16384 bytes make 98304.
    const uint64_t totalSize = TextureFormatIsCrunched(faces.GetFormat()) ? faces.GetDataSize()
                                                                          : faces.GetImageSize() * kFaceCount;
    GfxDevice& device = GetGfxDevice();
    const bool uploaded = faces.HasBytes() &&
                          UploadCubemapData(m_TexID, faces.GetBytes(), totalSize, faces.GetImageSize(), GetGPUWidth(),
                                            std::max(1, m_MipCount), faces.GetFormat(), 1, GetActiveTextureColorSpace(),
                                            device);
    faces.Release();
    if (!uploaded)
    {
        ErrorStringWithInstanceID("Decrunching failed.", GetInstanceID());
        return;
    }
    RegisterTextureID(m_TexID, this);
    // Clamp must be set before ApplySettings, or the old wrap modes would be applied.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
    ApplySettings();
    m_Uploaded = true;
    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseImageData();
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (TextureFormatIsCompressed(GetTextureFormat()))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageData == nullptr || m_ImageData->GetImageCount() != kFaceCount || !m_ImageData->HasBytes())
    {
        ErrorString("Cubemap must have 6 faces");
        return;
    }
    // The levels are written in place, so an image shared with another holder must first become
    // this texture's own.
    m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(m_ImageData->GetImageData(face), m_Width, m_Width, 1, m_ImageData->GetFormat());
}

void Cubemap::PrepareAsyncUpload(AsyncUploadRequest& request, int /*mipSkip*/)
{
    FillRequestSource(request);
    request.format = GetTextureFormat();
    request.fileOffset = m_StreamData.offset;
    // The whole cube is requested as a single image: 16384 bytes times six faces is one read of
    // 98304. The max keeps a negative image count from becoming a huge unsigned size.
    request.dataSize = uint64_t(m_CompleteImageSize) * uint64_t(std::max(0, m_ImageCount));
    request.faceSize = uint64_t(m_CompleteImageSize);
    request.imageCount = 1;
    request.width = request.dataWidth = m_Width;
    request.height = request.dataHeight = m_Height;
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
    request.SetSettingsField(kUploadSettingsMipCountShift, 8, uint32_t(std::max(1, m_MipCount)));
    request.SetSettingsField(kUploadSettingsDimensionShift, 4, uint32_t(kTexDimCube));
    request.SetSettingsField(kUploadSettingsWrapUShift, 2, kTexWrapClamp);
    request.SetSettingsField(kUploadSettingsWrapVShift, 2, kTexWrapClamp);
    request.SetSettingsField(kUploadSettingsWrapWShift, 2, kTexWrapClamp);
    if (m_MipCount > 1)
        request.flags |= kUploadHasMipMaps;
    // Set as soon as the request is described, before its data has been read.
    m_Uploaded = true;
}

template<typename TransferFunction>
void Cubemap::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_SourceTextures, "m_SourceTextures", kAlignBytesFlag);
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Cubemap, Texture2D)
