#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <bit>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Image/ImageMipMap.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureImageData.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Graphics/TextureUpload.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Serialization/ObjectTransfers.h"
#include "Runtime/Serialization/SwapEndianBytes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/StringFormat.h"

constinit ClassTypeRecord Texture2D::s_ClassTypeRecord{.base = &Texture::s_ClassTypeRecord,
                                                       .factory = &ObjectFactory<Texture2D>,
                                                       .className = "Texture2D",
                                                       .persistentTypeID = 28,
                                                       .size = sizeof(Texture2D)};

namespace
{
// An awake mode bit: the texture is not uploaded yet.
constexpr int kAwakeWithoutUpload = 0x20;
// m_LightmapFormat 6: an image that must be enlarged is padded rather than scaled.
constexpr int kUsagePadded = 6;
// The OpenGL ES renderer kinds, which need the whole mip chain without mip-level limits.
constexpr int kGLESRendererKinds[] = {8, 11, 17};

bool IsPOT(int width, int height)
{
    return width > 0 && height > 0 && std::has_single_bit(unsigned(width)) && std::has_single_bit(unsigned(height));
}

int RoundUp(int side, int multiple)
{
    return multiple > 1 ? (side + multiple - 1) / multiple * multiple : side;
}

// The stored header's mip count: the image size fits it when it is the chain of that many levels, or the
// whole chain of the data size.
bool ImageSizeMatches(int width, int height, TextureFormat format, int mipCount, uint64_t imageSize)
{
    const int dataLevels = CalculateMipMapCount3D(width, height, 1);
    if (imageSize == CalculateImageMipMapSize(width, height, format, std::min(mipCount, dataLevels)))
        return true;
    return mipCount > 1 && imageSize == CalculateMipMappedImageSize(width, height, format);
}

TextureImageSource SourceOf(const TextureImageData& data)
{
    TextureImageSource source;
    source.bytes = data.GetBytes();
    source.imageSize = data.GetImageSize();
    source.width = data.GetWidth();
    source.height = data.GetHeight();
    source.imageCount = data.GetImageCount();
    source.format = data.GetFormat();
    source.mipCount = std::max(1, data.GetMipCount());
    return source;
}
} // namespace

Texture2D::Texture2D(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (IsRealGfxDeviceCreated())
        m_SecondTextureID = GetRealGfxDevice().AllocateTextureID();
}

Texture2D::~Texture2D() = default;

void RegisterClass_Texture2D(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&Texture2D::s_ClassTypeRecord});
}

void Texture2D::CleanupBeforeDestroy()
{
    ReleaseImageData();
    if (m_CreationFlags & kExternalTexture)
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().UnregisterNativeTexture(m_TexID);
    }
    DestroyDeviceTextures();
    if (m_SecondTextureID != 0)
    {
        if (FindTextureByID(m_SecondTextureID) == this)
            UnregisterTextureID(m_SecondTextureID);
        if (IsRealGfxDeviceCreated())
            GetRealGfxDevice().FreeTextureID(m_SecondTextureID);
        m_SecondTextureID = 0;
    }
    Texture::CleanupBeforeDestroy();
}

MemLabelId Texture2D::GetImageDataLabel() const
{
    return GetMemoryLabel().identifier == kMemTextureCacheId ? GetMemoryLabel() : kMemTexture;
}

void Texture2D::DestroyDeviceTextures()
{
    if (!IsGfxDeviceCreated())
    {
        m_Uploaded = m_UnscaledCopy = false;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_Uploaded)
        device.DeleteTexture(m_TexID);
    if (m_UnscaledCopy)
        device.DeleteTexture(m_SecondTextureID);
    m_Uploaded = m_UnscaledCopy = false;
}

void Texture2D::ReplaceImageData(int width, int height, TextureFormat format, uint64_t imageSize, int imageCount,
                                 int mipCount, uint32_t creationFlags)
{
    ReleaseImageData();
    m_ImageData = TextureImageData::Create(GetImageDataLabel(), width, height, format, imageSize, imageCount,
                                           mipCount, creationFlags);
}

TextureFormat Texture2D::GetTextureFormat() const
{
    return m_TextureFormat == -1 ? kTexFormatARGB32 : m_TextureFormat;
}

int Texture2D::GetGPUSize(int side, bool hasMips, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    side = RoundUp(side, TextureFormatBlockAlignment(format));
    const auto powerOfTwo = [](int value) { return value > 0 ? int(std::bit_ceil(unsigned(value))) : value; };
    if (TextureFormatIsCompressed(format) && caps.npotSupport < 2 && caps.requiresPOTCompressedTextures)
        side = powerOfTwo(side);
    return NPOTSupported(hasMips) ? side : powerOfTwo(side);
}

// Creation --------------------------------------------------------------------

bool Texture2D::InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount,
                            int mipCount, intptr_t nativeTexture, int /*nativeDimension*/)
{
    if (unsigned(width) > unsigned(kMaxTextureSide) || unsigned(height) > unsigned(kMaxTextureSide))
    {
        ErrorStringWithInstanceID("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!TextureFormatIsValid(format))
    {
        ErrorStringWithInstanceID("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    const bool needsSupport = (TextureFormatIsFloat(format) && format != kTexFormatARGBFloat &&
                               format != kTexFormatRGBFloat) ||
                              TextureFormatIsHalf(format) || format == kTexFormatYUY2 ||
                              format == kTexFormatRGB9e5Float;
    if (needsSupport && !GetGraphicsCaps().supportsTextureFormat[format])
    {
        ErrorStringWithInstanceID(FormatString("TextureFormat %d is not supported on this platform", format),
                                  GetInstanceID());
        return false;
    }
    const bool mips = (flags & kMipMaps) != 0;
    const int gpuWidth = GetGPUSize(width, mips, format);
    const int gpuHeight = GetGPUSize(height, mips, format);
    const int fullGPUChain = CalculateMipMapCount3D(gpuWidth, gpuHeight, 1);
    if (mipCount == -1)
        mipCount = mips ? fullGPUChain : 1;

    uint64_t imageSize = 0;
    if (!TextureFormatIsCrunched(format))
    {
        imageSize = mips ? CalculateMipMappedImageSize(width, height, format)
                         : CalculateImageSize(width, height, format);
        const uint64_t total = imageSize * uint64_t(std::max(imageCount, 0));
        if (imageCount < 0 || total > UINT32_MAX ||
            total + uint64_t(TextureFormatUncompressedPixelBytes(format)) > UINT32_MAX)
        {
            ErrorStringWithInstanceID(FormatString("Texture of %dx%d with %d images of format %d is too large", width,
                                                   height, imageCount, format),
                                      GetInstanceID());
            return false;
        }
    }

    if (nativeTexture != 0)
    {
        if (IsGfxDeviceCreated())
            GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture);
        flags |= kExternalTexture;
    }

    ReleaseImageData();
    if (!(flags & kKeepDeviceTexture))
        DestroyDeviceTextures();
    m_CreationFlags = flags;
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = int(imageSize);
    m_ImageCount = imageCount;
    m_GPUWidth = gpuWidth;
    m_GPUHeight = gpuHeight;
    // Without mips the image holds one level, so one level is all there is to send.
    m_MipCount = mips && mipCount > 0 && mipCount <= fullGPUChain ? mipCount : 1;
    if (!(flags & kExternalTexture))
    {
        uint32_t dataFlags = TextureImageData::kAllocateBytes;
        if (!(flags & kDontFillPixels))
            dataFlags |= TextureImageData::kFillBytes;
        m_ImageData = TextureImageData::Create(GetImageDataLabel(), width, height, format, imageSize, imageCount,
                                               m_MipCount, dataFlags);
    }
    m_TexelSizeX = 1.0f / float(std::max(1, gpuWidth));
    m_TexelSizeY = 1.0f / float(std::max(1, gpuHeight));
    m_PowerOfTwo = IsPOT(gpuWidth, gpuHeight);
    return true;
}

// Upload ----------------------------------------------------------------------

namespace
{
// An image of the GPU size derived from the CPU image: scaled (and
// decompressed) into an uncompressed format, or copied and padded in the
// texture's own format.
TextureImageData* MakeDerivedImage(TextureImageData& cpu, int width, int height, TextureFormat format, int mipCount,
                                   bool scaled, MemLabelId label)
{
    const uint64_t imageSize = CalculateImageMipMapSize(width, height, format, mipCount);
    const uint32_t flags = TextureImageData::kAllocateBytes | TextureImageData::kFillBytes;
    TextureImageData* derived = TextureImageData::Create(label, width, height, format, imageSize,
                                                         cpu.GetImageCount(), mipCount, flags);
    const TextureImageSource source = SourceOf(cpu);
    for (int image = 0; image < cpu.GetImageCount(); ++image)
    {
        for (int mip = 0; mip < mipCount; ++mip)
        {
            ImageReference destination;
            if (scaled)
            {
                if (derived->GetImageReference(destination, image, mip))
                    ExtractTextureImage(source, destination, kImageBlitBilinearScale, true, image);
                continue;
            }
            const int sourceMip = std::min(mip, std::max(1, cpu.GetMipCount()) - 1);
            const int sourceWidth = cpu.GetMipWidth(sourceMip);
            const int sourceHeight = cpu.GetMipHeight(sourceMip);
            if (TextureFormatIsCompressed(format))
            {
                CopyBlockImagePadded(format, cpu.GetMipData(image, sourceMip), sourceWidth, sourceHeight,
                                     derived->GetMipData(image, mip), derived->GetMipWidth(mip),
                                     derived->GetMipHeight(mip), true);
                continue;
            }
            ImageReference sourceView;
            if (derived->GetImageReference(destination, image, mip) &&
                cpu.GetImageReference(sourceView, image, sourceMip))
            {
                BlitImage(destination, 0, 0, sourceView);
                PadImageEdges(destination, std::min(sourceWidth, destination.GetWidth()),
                              std::min(sourceHeight, destination.GetHeight()));
            }
        }
    }
    return derived;
}
} // namespace

void Texture2D::RegisterAndConfigure(TextureID texture, bool hasMips, bool isNPOT)
{
    RegisterTextureID(texture, this);
    ApplySamplerSettingsOnDevice(m_TextureSettings, texture, GetDimension(), hasMips, GetActiveTextureColorSpace(),
                                 GetShadowSamplingMode(), isNPOT);
}

void Texture2D::UploadTexture(bool /*dontUseSubImage*/)
{
    if (m_ImageData == nullptr)
    {
        if (m_CreationFlags & kExternalTexture)
            WarningStringWithInstanceID(
                "You are trying to upload data for texture created with external texture pointer", GetInstanceID());
        else
            ErrorStringWithInstanceID("No texture data available to upload", GetInstanceID());
        return;
    }
    TextureImageData& cpu = *m_ImageData;
    if (cpu.GetWidth() == 0 || cpu.GetHeight() == 0 || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;

    const TextureFormat format = cpu.GetFormat();
    const int alignment = TextureFormatBlockAlignment(format);
    const bool padded = m_LightmapFormat == kUsagePadded;
    const int derivedMips = HasMipMap() ? CalculateMipMapCount3D(m_GPUWidth, m_GPUHeight, 1) : 1;
    TextureImageData* uploadImage;
    TextureImageData* unscaledImage;
    if (cpu.GetWidth() % alignment == 0 && cpu.GetHeight() % alignment == 0)
    {
        cpu.AddRef();
        cpu.AddRef();
        uploadImage = unscaledImage = &cpu;
        m_TexelSizeX = 1.0f / float(cpu.GetWidth());
        m_TexelSizeY = 1.0f / float(cpu.GetHeight());
    }
    else if (!padded)
    {
        const TextureFormat uploadFormat = TextureFormatIsCompressed(format) ? kTexFormatRGBA32 : format;
        uploadImage = MakeDerivedImage(cpu, m_GPUWidth, m_GPUHeight, uploadFormat, derivedMips, true, kMemTexture);
        unscaledImage = MakeDerivedImage(cpu, m_GPUWidth, m_GPUHeight, format, derivedMips, false, kMemTexture);
    }
    else
    {
        uploadImage = MakeDerivedImage(cpu, m_GPUWidth, m_GPUHeight, format, derivedMips, false, kMemTexture);
        cpu.AddRef();
        unscaledImage = &cpu;
    }
    if (padded)
    {
        m_GPUWidth = uploadImage->GetWidth();
        m_GPUHeight = uploadImage->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GPUWidth);
        m_TexelSizeY = 1.0f / float(m_GPUHeight);
    }

    const auto mipCountToSend = [&](const TextureImageData& image) {
        int mips = image.GetMipCount();
        const int renderer = int(device.GetRenderer());
        const bool gles = std::find(std::begin(kGLESRendererKinds), std::end(kGLESRendererKinds), renderer) !=
                          std::end(kGLESRendererKinds);
        if (gles && !GetGraphicsCaps().hasMipMaxLevel)
            mips = mips > 1 ? CalculateMipMapCount3D(m_GPUWidth, m_GPUHeight, 1) : 1;
        return std::max(1, mips);
    };
    const auto upload = [&](TextureID texture, TextureImageData& image, uint32_t flags, bool enlarged) {
        TextureUpload2DRecord record;
        record.texture = texture;
        record.data = image.GetBytes();
        // Image 0 with the spare bytes after it, which cover a last 1 x 1 level beyond the stored chain.
        const uint64_t spareBytes = uint64_t(TextureFormatUncompressedPixelBytes(image.GetFormat()));
        record.dataSize = image.HasBytes() ? image.GetImageSize() + spareBytes : 0;
        record.width = image.GetWidth();
        record.height = image.GetHeight();
        record.mipCount = mipCountToSend(image);
        record.format = image.GetFormat();
        record.uploadFlags = flags;
        record.usage = m_LightmapFormat;
        record.colorSpace = GetActiveTextureColorSpace();
        record.masterTextureLimit = GetMasterTextureLimit();
        record.device = &device;
        record.enlarged = enlarged;
        UploadTexture2DData(record);
        RegisterAndConfigure(texture, record.mipCount > 1, !IsPOT(image.GetWidth(), image.GetHeight()));
    };

    const bool uploadEnlarged = padded && (uploadImage->GetWidth() > cpu.GetWidth() ||
                                           uploadImage->GetHeight() > cpu.GetHeight());
    upload(m_TexID, *uploadImage, m_IsReadable ? 3u : 1u, uploadEnlarged);
    m_Uploaded = true;
    uploadImage->Release();

    if ((cpu.GetWidth() != m_GPUWidth || cpu.GetHeight() != m_GPUHeight) && !padded)
    {
        m_UnscaledCopy = true;
        upload(m_SecondTextureID, *unscaledImage, 1u,
               unscaledImage->GetWidth() > cpu.GetWidth() || unscaledImage->GetHeight() > cpu.GetHeight());
    }
    else
        m_UnscaledCopy = false;
    unscaledImage->Release();

    device.SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseImageData();
}

void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (!(m_CreationFlags & kMipMaps) && !HasMipMap())
        return;
    if (m_ImageData == nullptr || !m_ImageData->HasBytes())
        return;
    if (TextureFormatIsCompressed(m_ImageData->GetFormat()))
    {
        ErrorStringWithInstanceID("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    for (int image = 0; image < m_ImageData->GetImageCount(); ++image)
        CreateMipMap(m_ImageData->GetImageData(image), m_ImageData->GetWidth(), m_ImageData->GetHeight(), 1,
                     m_ImageData->GetFormat());
}

TextureImageData* Texture2D::GetUnsharedImageData()
{
    if (m_ImageData != nullptr)
        m_ImageData = TextureImageData::MakeExclusive(m_ImageData, GetImageDataLabel());
    return m_ImageData;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
        MarkNonReadable();
    if (TextureFormatIsCompressed(GetTextureFormat()) || !updateMipmaps)
        UpdateImageDataDontTouchMipmap();
    else
        UpdateImageData();
}

void Texture2D::UnloadFromGfxDevice(bool forceAll)
{
    if (m_MadeUnreadable && !forceAll)
        return;
    if ((m_CreationFlags & kExternalTexture) && IsGfxDeviceCreated())
        GetGfxDevice().UnregisterNativeTexture(m_TexID);
    DestroyDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_MadeUnreadable)
        return;
    if (m_ImageData == nullptr && !m_IsReadable)
        ReloadFromDisk(false, false);
    else
        UploadTexture(false);
}

bool Texture2D::IsReloadable() const
{
    if (m_MadeUnreadable || (m_CreationFlags & kExternalTexture))
        return false;
    if (m_ImageData != nullptr || m_IsReadable)
        return true;
    return IsStoredOnDisk();
}

void Texture2D::ApplySettings()
{
    ClampFilterForTextureFormat(m_TextureSettings, GetTextureFormat());
    ApplySamplerSettingsOnDevice(m_TextureSettings, m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                                 GetShadowSamplingMode(), !m_PowerOfTwo);
    if (m_UnscaledCopy)
        ApplySamplerSettingsOnDevice(m_TextureSettings, m_SecondTextureID, GetDimension(), HasMipMap(),
                                     GetActiveTextureColorSpace(), GetShadowSamplingMode(), !m_PowerOfTwo);
}

TextureID Texture2D::GetTextureID() const
{
    return m_UnscaledCopy ? m_SecondTextureID : m_TexID;
}

Vector2f Texture2D::GetTexelSize() const
{
    if (m_UnscaledCopy)
        return Vector2f(1.0f / float(std::max(1, m_Width)), 1.0f / float(std::max(1, m_Height)));
    return Texture::GetTexelSize();
}

bool Texture2D::CanUseNPOTSize() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.npotSupport == 0)
        return false;
    if (caps.npotSupport < 2 && caps.requiresPOTCompressedTextures && TextureFormatIsCompressed(GetTextureFormat()))
        return false;
    return NPOTSupported(HasMipMap());
}

bool Texture2D::ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool chooseMip, int image)
{
    if (m_ImageData == nullptr || !m_ImageData->HasBytes())
    {
        ErrorStringWithInstanceID("Texture is not accessible.", GetInstanceID());
        return false;
    }
    return ExtractTextureImage(SourceOf(*m_ImageData), destination, blitMode, chooseMip, image);
}

// Loading ---------------------------------------------------------------------

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    if (mode & kAwakeWithoutUpload)
        return;
    if (!UploadFromStreamData() && m_ImageData != nullptr)
        UploadTexture(false);
}

void Texture2D::PrepareAfterLoad()
{
    PrepareStreamedUpload(0, m_MipCount);
}

bool Texture2D::UploadFromStreamData()
{
    if (m_StreamData.path.empty())
        return false;
    if ((m_Width != m_GPUWidth || m_Height != m_GPUHeight) && m_LightmapFormat != kUsagePadded)
        RegisterTextureID(m_SecondTextureID, this);
    const bool handled = Texture::UploadFromStreamData();
    ReleaseImageData();
    return handled;
}

void Texture2D::PrepareAsyncUpload(AsyncUploadRequest& request, int mipSkip)
{
    const TextureFormat format = GetTextureFormat();
    int skip = 0;
    uint64_t offset = m_StreamData.offset;
    int width = m_Width;
    int height = m_Height;
    if (mipSkip > 0 && GetDimension() != kTexDimCube)
    {
        skip = ComputeMipSkip(mipSkip, m_MipCount, width, height, false);
        for (int level = 0; level < skip; ++level)
        {
            offset += CalculateImageSize(width, height, format);
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
        }
    }
    FillRequestSource(request);
    request.format = format;
    request.forcedFallbackFormat = m_ForcedFallbackFormat;
    request.fileOffset = offset;
    request.dataWidth = m_Width;
    request.dataHeight = m_Height;
    request.width = width;
    request.height = height;
    const int mipsLeft = std::max(1, m_MipCount - skip);
    request.dataSize = TextureFormatIsCrunched(format)
                           ? m_StreamData.size
                           : (mipsLeft > 1 ? CalculateImageMipMapSize(width, height, format, mipsLeft)
                                           : CalculateImageSize(width, height, format));
    request.imageCount = std::max(1, m_ImageCount);
    // The sampler settings are the base's (PrepareStreamedUpload); the mip count follows the skip.
    request.SetSettingsField(kUploadSettingsMipCountShift, 8, uint32_t(mipsLeft));
    request.SetSettingsField(kUploadSettingsDimensionShift, 4, uint32_t(GetDimension()));
    request.uploadFlags = m_IsReadable ? 3 : 1;
    if (mipsLeft > 1)
        request.flags |= kUploadHasMipMaps;
    const int alignment = TextureFormatBlockAlignment(format);
    if (m_Width % alignment != 0 || m_Height % alignment != 0 || (!m_PowerOfTwo && !CanUseNPOTSize()))
    {
        request.flags |= kUploadDerivedImages;
        request.uploadImage.format = TextureFormatIsCompressed(format) ? kTexFormatRGBA32 : format;
        request.uploadImage.width = request.unscaledImage.width = m_GPUWidth;
        request.uploadImage.height = request.unscaledImage.height = m_GPUHeight;
        request.uploadImage.imageCount = request.unscaledImage.imageCount = request.imageCount;
        request.unscaledImage.format = format;
        request.uploadImage.imageSize =
            CalculateImageMipMapSize(m_GPUWidth, m_GPUHeight, request.uploadImage.format, mipsLeft);
        request.unscaledImage.imageSize = CalculateImageMipMapSize(m_GPUWidth, m_GPUHeight, format, mipsLeft);
    }
    if ((m_GPUWidth != m_Width || m_GPUHeight != m_Height) && m_LightmapFormat != kUsagePadded)
    {
        m_UnscaledCopy = true;
        request.flags |= kUploadUnscaledCopy;
        request.secondTextureID = int32_t(m_SecondTextureID);
    }
    if (m_LightmapFormat == kUsagePadded)
    {
        m_TexelSizeX = 1.0f / float(std::max(1, m_GPUWidth));
        m_TexelSizeY = 1.0f / float(std::max(1, m_GPUHeight));
    }
    m_Uploaded = true;
}

// Serialization ---------------------------------------------------------------

bool Texture2D::IsStoredImageConsistent(int width, int height, TextureFormat format, int completeImageSize,
                                        int imageCount, int mipCount, uint64_t dataLength) const
{
    const char* fault = nullptr;
    if (width == 0 || height == 0)
    {
        if (completeImageSize != 0 || dataLength != 0)
            fault = "an empty image with image data";
    }
    else if (unsigned(width) > unsigned(kMaxTextureSide) || unsigned(height) > unsigned(kMaxTextureSide))
        fault = "out of range width / height";
    else if (!TextureFormatIsValid(format))
        fault = "an invalid texture format";
    else if (imageCount < 1 || imageCount > GetImageCount())
        fault = "an invalid image count";
    else if (completeImageSize < 0 || mipCount < 1 ||
             mipCount > CalculateMipMapCount3D(GetGPUSize(width, mipCount > 1, format),
                                               GetGPUSize(height, mipCount > 1, format), 1))
        fault = "an invalid image size or mip count";
    else if (!TextureFormatIsCrunched(format) && !ImageSizeMatches(width, height, format, mipCount,
                                                                   uint64_t(completeImageSize)))
        fault = "an image size that its size, format and mip count do not give";
    else if (dataLength != uint64_t(completeImageSize) * uint64_t(imageCount))
        fault = "image bytes (inline or streamed) that are not image count x image size";
    if (fault == nullptr)
        return true;
    ErrorStringWithInstanceID(FormatString("Texture '%s' is refused: its stored data has %s (%dx%d, format %d, "
                                           "%d images of %d bytes, %d mips, %llu bytes)",
                                           GetName(), fault, width, height, format, imageCount, completeImageSize,
                                           mipCount, static_cast<unsigned long long>(dataLength)),
                              GetInstanceID());
    return false;
}

template<typename TransferFunction>
void Texture2D::TransferRead(TransferFunction& transfer)
{
    int32_t width = 0, height = 0, completeImageSize = 0, format = -1, mipCount = 1, imageCount = 0;
    int32_t dimension = m_TextureDimension;
    bool legacyMipMap = false;
    bool legacyForm = false;
    transfer.Transfer(width, "m_Width");
    transfer.Transfer(height, "m_Height");
    transfer.Transfer(completeImageSize, "m_CompleteImageSize");
    transfer.Transfer(format, "m_TextureFormat");
    if constexpr (std::is_same_v<TransferFunction, ConvertingReadTransfer>)
        legacyForm = transfer.IsVersionAtMost(1);
    if (legacyForm)
        transfer.Transfer(legacyMipMap, "m_MipMap");
    else
        transfer.Transfer(mipCount, "m_MipCount");
    transfer.Transfer(m_IsReadable, "m_IsReadable", kAlignBytesFlag);
    transfer.Transfer(imageCount, "m_ImageCount");
    transfer.Transfer(dimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if (legacyForm && width > 0 && height > 0 && TextureFormatIsValid(format))
        mipCount = legacyMipMap ? CalculateMipMapCount3D(GetGPUSize(width, true, format),
                                                         GetGPUSize(height, true, format), 1)
                                : 1;

    int32_t dataLength = 0;
    transfer.TransferTypelessDataHeader(dataLength, "image data");
    UnloadFromGfxDevice(true);
    ReleaseImageData();
    // The bytes come inline or, when the stream info names a file, from there; never both.
    StreamingInfo stream;
    bool consistent;
    if (dataLength == 0)
    {
        transfer.TransferTypelessData(0, nullptr);
        transfer.TransferStreamingInfo("m_StreamData", stream);
        const uint64_t streamedBytes = stream.path.empty() ? 0 : stream.size;
        consistent = IsStoredImageConsistent(width, height, format, completeImageSize, imageCount, mipCount,
                                             streamedBytes);
    }
    else
    {
        consistent = IsStoredImageConsistent(width, height, format, completeImageSize, imageCount, mipCount,
                                             uint64_t(dataLength));
        if (consistent)
        {
            ReplaceImageData(width, height, format, uint64_t(completeImageSize), imageCount, mipCount,
                             TextureImageData::kAllocateBytes);
            transfer.TransferTypelessData(dataLength, m_ImageData->GetBytes());
        }
        else
            transfer.TransferTypelessData(dataLength, nullptr);
        transfer.TransferStreamingInfo("m_StreamData", stream);
        if (consistent && !stream.path.empty())
        {
            ErrorStringWithInstanceID(FormatString("Texture '%s' is refused: it has image data and a stream file",
                                                   GetName()),
                                      GetInstanceID());
            consistent = false;
        }
    }
    if (!consistent)
    {
        ReleaseImageData();
        m_Width = m_Height = m_GPUWidth = m_GPUHeight = m_CompleteImageSize = m_ImageCount = 0;
        m_TextureFormat = -1;
        m_MipCount = 1;
        m_StreamData = StreamingInfo();
        return;
    }
    m_StreamData = stream;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = completeImageSize;
    m_ImageCount = imageCount;
    m_TextureDimension = dimension;
    const bool hasMips = mipCount > 1;
    m_GPUWidth = GetGPUSize(width, hasMips, GetTextureFormat());
    m_GPUHeight = GetGPUSize(height, hasMips, GetTextureFormat());
    m_MipCount = mipCount;
    m_TexelSizeX = 1.0f / float(std::max(1, m_GPUWidth));
    m_TexelSizeY = 1.0f / float(std::max(1, m_GPUHeight));
    m_PowerOfTwo = IsPOT(m_GPUWidth, m_GPUHeight);
    if (dataLength == 0)
    {
        // Bytes to hold what scripts may write, or what the stream upload reads; not filled.
        const bool allocate = m_IsReadable || !m_StreamData.path.empty();
        ReplaceImageData(width, height, GetTextureFormat(), uint64_t(completeImageSize), imageCount, mipCount,
                         allocate ? uint32_t(TextureImageData::kAllocateBytes) : 0u);
    }
    if ((transfer.GetFlags() & kTransferSwapBytes) && dataLength != 0)
    {
        uint8_t* bytes = m_ImageData->GetBytes();
        const size_t size = size_t(dataLength);
        if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        {
            for (size_t i = 0; i + 2 <= size; i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        }
        else if (format == kTexFormatARGBFloat)
        {
            for (size_t i = 0; i + 4 <= size; i += 4)
            {
                std::swap(bytes[i], bytes[i + 3]);
                std::swap(bytes[i + 1], bytes[i + 2]);
            }
        }
    }
}

template<typename TransferFunction>
void Texture2D::TransferFields(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsReading())
        TransferRead(transfer);
    else
    {
        TextureImageData* image = m_ImageData;
        int32_t width = image != nullptr ? image->GetWidth() : 0;
        int32_t height = image != nullptr ? image->GetHeight() : 0;
        int32_t completeImageSize = image != nullptr ? int32_t(image->GetImageSize()) : 0;
        int32_t format = image != nullptr ? image->GetFormat() : 0;
        int32_t mipCount = image != nullptr ? std::max(1, image->GetMipCount()) : 1;
        int32_t imageCount = image != nullptr ? image->GetImageCount() : 0;
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(completeImageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(m_IsReadable, "m_IsReadable", kAlignBytesFlag);
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(m_TextureDimension, "m_TextureDimension");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        const bool streamed = !m_StreamData.path.empty();
        int32_t dataLength = image != nullptr && image->HasBytes() && !streamed ? int32_t(image->GetDataSize()) : 0;
        transfer.TransferTypelessDataHeader(dataLength, "image data");
        transfer.TransferTypelessData(dataLength, dataLength != 0 ? image->GetBytes() : nullptr);
        transfer.TransferStreamingInfo("m_StreamData", m_StreamData);
    }
}

FENRA_IMPLEMENT_OBJECT_TRANSFERS(Texture2D, Texture)
