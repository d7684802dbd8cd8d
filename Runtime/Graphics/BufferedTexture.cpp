/*
 * Keeps one CPU buffer and one device texture in step through load, upload, reload and
 * destruction. Derived classes supply UploadTexture and RebuildMipMap, while FinishUpload does the
 * bookkeeping after the device has the data. m_Uploaded tells whether a device texture must be
 * deleted, and m_Data may be null once an unreadable texture has been uploaded. Stored data passes
 * the size checks here before loading goes on, and m_DataRefused stops later load steps when it
 * fails them.
 */
#include "Runtime/Graphics/BufferedTexture.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/Graphics/Image/ImageSizes.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Awake mode bit 0x4 alone (or none) is a load whose data comes later.
constexpr int kAwakeModeDataLater = 0x4;
} // namespace

// CleanupBeforeDestroy may have released the device texture already; m_Uploaded is then false and
// the second release does nothing.
BufferedTexture::~BufferedTexture()
{
    FreeData();
    ReleaseDeviceTexture();
}

uint8_t* BufferedTexture::AllocateBytes(uint64_t size)
{
    // Matters where size_t is 32 bits: the cast below would otherwise cut the size and return a
    // block that is too small.
    if (size > SIZE_MAX)
        return nullptr;
    return static_cast<uint8_t*>(LabeledAllocWithOptions(size_t(size != 0 ? size : 1), 32, kMemTexture,
                                                         kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                         __LINE__));
}

void BufferedTexture::FreeData()
{
    if (m_Data != nullptr)
        FENRA_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
}

void BufferedTexture::ReleaseDeviceTexture()
{
    // The flag is cleared even if the device is already gone, so no later call tries to delete the
    // old texture.
    if (m_Uploaded && IsGfxDeviceCreated())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

// Takes ownership of data, which must come from AllocateBytes because FreeData releases it under
// that label. Passing the current m_Data would free it before it is stored.
void BufferedTexture::AdoptData(uint8_t* data, uint64_t size)
{
    FreeData();
    ReleaseDeviceTexture();
    m_Data = data;
    m_DataSize = size;
    m_DataRefused = false;
}

void BufferedTexture::CleanupBeforeDestroy()
{
    ReleaseDeviceTexture();
    Texture::CleanupBeforeDestroy();
}

void BufferedTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    // With no buffer, modes 0 and 0x4 stop here; mode 0x5 leaves 0x1 after the mask and goes on.
    if (m_DataRefused || ((mode & ~kAwakeModeDataLater) == 0 && m_Data == nullptr))
        return;
    if (!UploadFromStreamData())
        UploadTexture();
}

void BufferedTexture::PrepareAfterLoad()
{
    if (!m_DataRefused)
        PrepareStreamedUpload(0, m_MipCount);
}

void BufferedTexture::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings = GLTextureSettings();
}

bool BufferedTexture::IsReloadable() const
{
    return m_Data != nullptr || IsStoredOnDisk();
}

void BufferedTexture::UnloadFromGfxDevice(bool /*forceAll*/)
{
    ReleaseDeviceTexture();
}

// The buffer is uploaded only when ReloadFromDisk returns false.
void BufferedTexture::UploadToGfxDevice()
{
    if (!ReloadFromDisk(m_Data != nullptr, m_IsReadable))
        UploadTexture();
}

void BufferedTexture::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture();
}

void BufferedTexture::FinishUpload()
{
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetTextureName(m_TexID, GetName());
    // Set so that ReleaseDeviceTexture will delete the texture. Freeing comes last, and after it
    // an unreadable texture has a null m_Data.
    m_Uploaded = true;
    if (!m_IsReadable)
        FreeData();
}

bool BufferedTexture::ExtractFirstSlice(const ImageReference& destination, ImageBlitMode blitMode, int width,
                                        int height) const
{
    if (m_Data == nullptr)
        return false;
    const TextureFormat format = GetTextureFormat();
    // The buffer starts with slice 0 of level 0 in tightly packed rows, so its start serves
    // directly as the source view.
    const ImageReference source(width, height, width * TextureFormatPixelBytes(format), format, m_Data);
    BlitImage(destination, source, blitMode);
    return true;
}

uint64_t BufferedTexture::LayersChainBytes(int width, int height, int layers, TextureFormat format) const
{
    const bool valid = TextureFormatIsValid(format) && width >= 0 && height >= 0 && layers >= 0 && m_MipCount >= 1 &&
                       m_MipCount <= CalculateMipMapCount3D(width, height, 1);
    // A 4 x 4 RGBA32 image with 3 levels takes 64 + 16 + 4 = 84 bytes, so 6 layers take 504. The
    // failure value exceeds any 32-bit stored length, so RefuseImageData rejects it.
    return valid ? CalculateImageMipMapSize(width, height, format, m_MipCount) * uint64_t(layers) : UINT64_MAX;
}

bool BufferedTexture::RefuseImageData(const char* kind, uint64_t length, uint64_t storedDataSize,
                                      uint64_t wantedBytes) const
{
    if (length >= storedDataSize && length >= wantedBytes)
        return false;
    // An invalid header has no meaningful chain size, so the message prints 0 for it.
    const char* fault = wantedBytes == UINT64_MAX ? "an invalid format, size or mip count" : "too few image bytes";
    ErrorStringWithInstanceID(FormatString("%s '%s' is refused: its stored data has %s (%llu bytes, m_DataSize %llu, "
                                           "its mip chains %llu)",
                                           kind, GetName(), fault,
                                           static_cast<unsigned long long>(length),
                                           static_cast<unsigned long long>(storedDataSize),
                                           static_cast<unsigned long long>(wantedBytes == UINT64_MAX ? 0
                                                                                                     : wantedBytes)),
                              GetInstanceID());
    return true;
}
