#pragma once

// The two-dimensional texture asset, base of Cubemap: a CPU image (all images
// and mips in one shared block) beside the device texture, loaded from its
// serialized data or a stream, uploaded to the device (scaled to a power of
// two where the device needs it), with script pixel access, read-back from
// the render target, mip rebuilding and Apply. A texture that is not
// readable drops its CPU image after the upload.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"

class ImageReference;

// The largest width or height a texture may have.
inline constexpr int kMaxTextureSide = 16384;

class Texture2D : public Texture
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    // Creation flags of InitTexture.
    enum CreationFlags : uint32_t
    {
        kMipMaps = 1u << 0,
        // New pixels are left unfilled.
        kDontFillPixels = 1u << 2,
        // Re-creation keeps the device texture.
        kKeepDeviceTexture = 1u << 3,
        // The device texture is an external native texture (no CPU image).
        kExternalTexture = 1u << 4,
    };

    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareAfterLoad() override;
    size_t GetRuntimeMemorySize() const override { return sizeof(*this); }

    void ApplySettings() override;
    TextureID GetTextureID() const override;
    int GetGPUWidth() const override { return m_GPUWidth; }
    int GetGPUHeight() const override { return m_GPUHeight; }
    Vector2f GetTexelSize() const override;
    bool CanUseNPOTSize() const override;
    bool IsReloadable() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return m_TextureDimension; }
    void PrepareAsyncUpload(AsyncUploadRequest& request, int mipSkip) override;
    bool UploadFromStreamData() override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceAll) override;
    void UploadToGfxDevice() override;
    // "Texture is not accessible." without a CPU image.
    bool ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool chooseMip, int image) override;

    virtual void UploadTexture(bool dontUseSubImage);
    // The format; -1 (not set) reads as ARGB32.
    virtual TextureFormat GetTextureFormat() const;
    // Creates the texture; false (logged) leaves it unchanged. mipCount -1:
    // the full chain with kMipMaps, else 1.
    virtual bool InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount,
                             int mipCount, intptr_t nativeTexture, int nativeDimension);
    // RebuildMipMap, then UploadTexture.
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    // The device size of one side: rounded to the block alignment, then to a
    // power of two where the device needs it.
    static int GetGPUSize(int side, bool hasMips, TextureFormat format);

    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_Uploaded; }
    bool UsesUnscaledCopy() const { return m_UnscaledCopy; }
    TextureID GetSecondTextureID() const { return m_SecondTextureID; }
    uint32_t GetCreationFlags() const { return m_CreationFlags; }
    const TextureImageData* GetImageData() const { return m_ImageData; }
    // The CPU image made exclusive to this texture first (null without one), for writers.
    TextureImageData* GetUnsharedImageData();
    // No longer readable, for good: the CPU image goes after the next upload.
    void MarkNonReadable()
    {
        m_IsReadable = false;
        m_MadeUnreadable = true;
    }

    // Script pixel access; each checks the CPU image first (see CheckPixelAccess).
    void SetPixel(int image, int x, int y, const ColorRGBAf& color);
    void SetPixels(int x, int y, int width, int height, int arrayLength, const ColorRGBAf* colors, int mip, int image);
    ColorRGBAf GetPixelBilinear(int image, float u, float v);
    bool GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* output, int image);
    bool GetPixels32(int x, int y, int width, int height, int mip, ColorRGBA32* output, int image);
    void SetPixels32(int mip, const ColorRGBA32* colors, int count);
    // The whole mip level as RGBA32 rows, decompressed in software when
    // compressed; false without a CPU image, for a buffer of fewer than
    // capacity pixels (logged) and for formats no decoder reads.
    bool GetPixels32(int mip, ColorRGBA32* output, int64_t capacity);
    // Reads the source rectangle of the active render target into the CPU
    // image at (destX, destY). flags: low byte, the rows arrive bottom-up;
    // second byte, rebuild the mips.
    void ReadPixels(int image, const RectInt& source, int destX, int destY, uint32_t flags);

    FENRA_DECLARE_OBJECT_TRANSFERS;

protected:
    // Replaces the CPU image by a new record of the shape (bytes allocated as asked).
    void ReplaceImageData(int width, int height, TextureFormat format, uint64_t imageSize, int imageCount,
                          int mipCount, uint32_t creationFlags);
    // The label of the CPU image: the object's own when it is TextureCache, else Texture.
    MemLabelId GetImageDataLabel() const;
    // Deletes both device textures.
    void DestroyDeviceTextures();
    void RegisterAndConfigure(TextureID texture, bool hasMips, bool isNPOT);
    // Whether the stored header describes bytes that fit what it says (logged with the name when not).
    bool IsStoredImageConsistent(int width, int height, TextureFormat format, int completeImageSize,
                                 int imageCount, int mipCount, uint64_t dataLength) const;

    int m_TextureDimension = 0;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_TextureFormat = -1;
    int m_CompleteImageSize = 0;
    int m_ImageCount = 0;
    int m_GPUWidth = 0;
    int m_GPUHeight = 0;
    uint32_t m_CreationFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledCopy = false;
    bool m_IsReadable = true;
    bool m_MadeUnreadable = false;
    TextureID m_SecondTextureID = 0;

private:
    template<typename TransferFunction>
    void TransferRead(TransferFunction& transfer);
    // The first pixel-access check; false (reported once per texture and message) when there is nothing to access.
    bool CheckPixelAccess();
    bool CheckImageIndex(int image, const char* operation);
    // The checks both pixel reads share: access, the mip level and the image.
    bool CheckPixelRead(int mip, int image);
    uint8_t m_ReportedAccessErrors = 0;
};

class ClassTypeRegistry;
void RegisterClass_Texture2D(ClassTypeRegistry& registry);
