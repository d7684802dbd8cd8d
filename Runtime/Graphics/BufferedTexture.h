#pragma once

// What texture arrays, volumes and cube-map arrays share: one CPU buffer
// (label Texture, 32-byte aligned) beside the device texture, their life
// cycle around it (upload after load, release, reload from disk) and the
// reading of their stored "image data". Not a class of its own in the
// registry: each descendant's record names Texture as its base.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"

class BufferedTexture : public Texture
{
public:
    BufferedTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~BufferedTexture() override;

    void CleanupBeforeDestroy() override;
    // A mode with a bit other than 0x4, or a buffer: the streamed upload, else UploadTexture.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareAfterLoad() override;
    void ResetToDefaults() override;
    size_t GetRuntimeMemorySize() const override { return size_t(m_DataSize); }

    bool IsReloadable() const override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceAll) override;
    void UploadToGfxDevice() override;

    // Rebuilds the mips when asked, then uploads.
    void Apply(bool updateMipmaps);
    virtual void RebuildMipMap() = 0;
    // Hands the buffer to the device (nothing without support or data).
    virtual void UploadTexture() = 0;

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    uint64_t GetDataSize() const { return m_DataSize; }
    virtual TextureFormat GetTextureFormat() const = 0;
    bool IsUploaded() const { return m_Uploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

protected:
    // Zero-size requests answer a valid block too; null when out of memory.
    static uint8_t* AllocateBytes(uint64_t size);
    void FreeData();
    // The device's DeleteTexture when uploaded.
    void ReleaseDeviceTexture();
    // Replaces the buffer (freeing the old one and the device texture).
    void AdoptData(uint8_t* data, uint64_t size);
    // Registers the id, applies the settings, names the device texture and
    // drops the buffer unless readable.
    void FinishUpload();
    // Slice 0 of level 0 (width x height) into the view.
    bool ExtractFirstSlice(const ImageReference& destination, ImageBlitMode blitMode, int width, int height) const;

    // Reads the "image data" of a stored form of the kind (named in messages) into a new buffer of the
    // length plus spareBytes: refused (logged, no buffer) unless the length
    // holds storedDataSize bytes and the chain the header gives (wantedBytes;
    // an invalid header passes UINT64_MAX). A length of 0 keeps a buffer only
    // for readable textures and built-in resources.
    // False when refused.
    template<typename TransferFunction>
    bool TransferReadImageData(TransferFunction& transfer, const char* kind, uint64_t storedDataSize,
                               uint64_t wantedBytes, uint64_t spareBytes);
    template<typename TransferFunction>
    void TransferWriteImageData(TransferFunction& transfer);
    // TransferReadImageData for layers images of width x height, each with
    // the mip chain m_MipCount gives; sets the texel size. Returns the bytes
    // of one layer: m_DataSize over the layers, 0 when refused or without layers.
    template<typename TransferFunction>
    uint64_t TransferReadLayers(TransferFunction& transfer, const char* kind, uint32_t storedDataSize, int width,
                                int height, int layers, TextureFormat format);

    uint8_t* m_Data = nullptr;
    uint64_t m_DataSize = 0;
    bool m_Uploaded = false;
    bool m_IsReadable = true;
    // The loaded data was refused: nothing is streamed or uploaded until InitTexture gives new data.
    bool m_DataRefused = false;

private:
    // The bytes of the layers' chains; UINT64_MAX for an invalid format, size or mip count.
    uint64_t LayersChainBytes(int width, int height, int layers, TextureFormat format) const;
    bool RefuseImageData(const char* kind, uint64_t length, uint64_t storedDataSize, uint64_t wantedBytes) const;
};

template<typename TransferFunction>
bool BufferedTexture::TransferReadImageData(TransferFunction& transfer, const char* kind, uint64_t storedDataSize,
                                            uint64_t wantedBytes, uint64_t spareBytes)
{
    int32_t length = 0;
    transfer.TransferTypelessDataHeader(length, "image data");
    FreeData();
    ReleaseDeviceTexture();
    const uint64_t bytes = uint64_t(uint32_t(length));
    const bool refused = (bytes != 0 || wantedBytes == UINT64_MAX) &&
                         RefuseImageData(kind, bytes, storedDataSize, wantedBytes);
    m_DataRefused = refused;
    const bool keep = bytes != 0 || m_IsReadable || (transfer.GetFlags() & kTransferBuiltinResourceFile) != 0;
    if (!refused && keep)
        m_Data = AllocateBytes(bytes + spareBytes);
    m_DataSize = m_Data != nullptr ? bytes : 0;
    transfer.TransferTypelessData(length, m_Data != nullptr && bytes != 0 ? m_Data : nullptr);
    transfer.TransferStreamingInfo("m_StreamData", m_StreamData);
    return !refused;
}

template<typename TransferFunction>
void BufferedTexture::TransferWriteImageData(TransferFunction& transfer)
{
    int32_t length = int32_t(m_Data != nullptr ? m_DataSize : 0);
    transfer.TransferTypelessDataHeader(length, "image data");
    transfer.TransferTypelessData(length, length != 0 ? m_Data : nullptr);
    transfer.TransferStreamingInfo("m_StreamData", m_StreamData);
}

template<typename TransferFunction>
uint64_t BufferedTexture::TransferReadLayers(TransferFunction& transfer, const char* kind, uint32_t storedDataSize,
                                             int width, int height, int layers, TextureFormat format)
{
    const bool accepted =
        TransferReadImageData(transfer, kind, storedDataSize, LayersChainBytes(width, height, layers, format), 0);
    m_TexelSizeX = 1.0f / float(width > 1 ? width : 1);
    m_TexelSizeY = 1.0f / float(height > 1 ? height : 1);
    return accepted && layers > 0 ? uint64_t(storedDataSize) / uint64_t(layers) : 0;
}
