#pragma once

// The base of every texture object: the device's texture id, the sampler
// settings and their translation into device sampler state, the usage and
// colour-space values, the fallback settings, the texel size and mip count,
// the streaming information, the pending streamed upload, and the registry
// that maps texture ids back to textures.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Serialization/StreamingInfo.h"

class GfxDevice;
class TextureImageData;
struct AsyncUploadRequest;

// Shadow sampling modes of the device sampler record.
enum ShadowSamplingMode : int32_t
{
    kShadowSamplingCompareDepths = 0,
    kShadowSamplingRawDepth = 1,
    kShadowSamplingNone = 2,
};

class Texture : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // Takes a texture id from the real device (0 while there is none).
    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;

    // Leaves the registry, clears the id from the global shader properties
    // and releases it at the device.
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    // Also names the device texture when the name changes.
    void SetName(const char* name) override;

    // Pushes the sampler settings to the device.
    virtual void ApplySettings();
    // The id to bind (a 2D texture may answer its second id).
    virtual TextureID GetTextureID() const { return m_TexID; }
    // The size of the texture on the device (by default its data size).
    virtual int GetGPUWidth() const { return GetDataWidth(); }
    virtual int GetGPUHeight() const { return GetDataHeight(); }
    virtual Vector2f GetTexelSize() const { return Vector2f(m_TexelSizeX, m_TexelSizeY); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int GetMipmapCount() const { return m_MipCount; }
    virtual int GetShadowSamplingMode() const { return kShadowSamplingNone; }
    virtual bool IsDepthTexture() const { return false; }
    virtual bool CanUseNPOTSize() const { return false; }
    // Whether the texture can be unloaded from the device and uploaded again.
    virtual bool IsReloadable() const { return true; }
    virtual bool IsMemorylessColor() const { return false; }
    virtual bool GetBindMS() const { return false; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetImageCount() const { return 1; }
    // TextureDimension.h.
    virtual int GetDimension() const = 0;
    virtual int GetVRUsage() const { return 0; }
    // Fills an upload request for streamed data, skipping mipSkip levels where it can.
    virtual void PrepareAsyncUpload(AsyncUploadRequest& /*request*/, int /*mipSkip*/) {}
    // Completes a streamed upload, waiting for it when it is not done yet;
    // false when the texture has no streamed data to upload.
    virtual bool UploadFromStreamData();
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromGfxDevice(bool forceAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    // Copies one image into the view (a mip chosen to fit it when asked).
    virtual bool ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool chooseMip,
                              int image) = 0;
    // Only render textures have a second surface and id, and can be unusable
    // as a shader input.
    virtual TextureID GetSecondaryTextureID() const { return 0; }
    virtual bool HasSecondarySurface() const { return false; }
    virtual bool IsUnusableAsShaderInput() const { return false; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    // Each stores the value and applies the settings; nothing when unchanged.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    // All three axes.
    void SetWrapMode(int mode);
    void SetColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    void SetUsageMode(int usage);
    void* GetNativeTexturePointer();

    // Whether the texture can be read again from its file.
    bool IsStoredOnDisk() const;
    // Re-reads a persistent texture from its file, keeping the sampler
    // settings; false when the texture still has a CPU image or is readable.
    bool ReloadFromDisk(bool hasImageData, bool isReadable);

    // The texture id field itself.
    TextureID GetUnmodifiedTextureID() const { return m_TexID; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // m_LightmapFormat: how the texel data is used (the first argument of GetTextureDecodeValues, Image/TextureDecodeValues.h).
    int GetUsageMode() const { return m_LightmapFormat; }
    // 1 for sRGB-encoded texel data, 0 for linear data.
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour space uploads and samplers use: the stored one while rendering is linear, else 0.
    int GetActiveTextureColorSpace() const;
    int GetForcedFallbackFormat() const { return m_ForcedFallbackFormat; }
    bool GetDownscaleFallback() const { return m_DownscaleFallback; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    // The queued streamed upload and its ticket (null while none is queued).
    AsyncUploadRequest* GetUploadRequest() const { return m_UploadRequest; }
    uint32_t GetUploadTicket() const { return m_UploadTicket; }
    void SetUploadRequest(AsyncUploadRequest* request, uint32_t ticket)
    {
        m_UploadRequest = request;
        m_UploadTicket = ticket;
    }

    // The texture registry: texture id to the texture that uploaded under it.
    static Texture* FindTextureByID(TextureID texture);
    // An id already present keeps its texture.
    static void RegisterTextureID(TextureID texture, Texture* owner);
    static void UnregisterTextureID(TextureID texture);

    // Device non-power-of-two support: full with mips, any without.
    static bool NPOTSupported(bool hasMips);
    // The filter becomes point when the device cannot filter the format.
    static void ClampFilterForTextureFormat(GLTextureSettings& settings, TextureFormat format);
    static void ClampFilterForRenderTextureFormat(GLTextureSettings& settings, RenderTextureFormat format);
    static void ApplySamplerSettings(const GLTextureSettings& settings, GfxDevice& device, TextureID texture,
                                     int dimension, bool hasMips, int colorSpace, int shadowSamplingMode, bool isNPOT);
    // The same on the current device; nothing while there is none.
    static void ApplySamplerSettingsOnDevice(const GLTextureSettings& settings, TextureID texture, int dimension,
                                             bool hasMips, int colorSpace, int shadowSamplingMode, bool isNPOT);

    FENRA_DECLARE_OBJECT_TRANSFERS;

protected:
    // The CPU image, held with one reference (null in the base).
    TextureImageData* m_ImageData = nullptr;
    // Drops the reference to the CPU image.
    void ReleaseImageData();
    // The request's texture, its id and name, and the absolute path of the stream file.
    void FillRequestSource(AsyncUploadRequest& request);
    // With a stream file: fills a request (the sampler settings, then the
    // texture's own part), queues it and holds it with its ticket.
    void PrepareStreamedUpload(int requestKind, int mipCount);

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int m_MipCount = 1;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    int m_ForcedFallbackFormat = kTexFormatRGBA32;
    bool m_DownscaleFallback = false;
    StreamingInfo m_StreamData;
    AsyncUploadRequest* m_UploadRequest = nullptr;
    uint32_t m_UploadTicket = 0;
};

class ClassTypeRegistry;
void RegisterClass_Texture(ClassTypeRegistry& registry);
