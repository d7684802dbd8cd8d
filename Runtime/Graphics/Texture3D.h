#pragma once

// A volume texture: width x height x depth texels of one uncompressed format
// with an optional 3D mip chain (level m follows level m - 1, slice after
// slice) in one CPU buffer. Uploaded with the linear format; a device
// without volume textures keeps the buffer and never uploads.

#include "Runtime/Graphics/BufferedTexture.h"

// Bytes of the first mipCount levels of a volume (0 for none).
uint64_t CalculateVolumeMipChainSize(int width, int height, int depth, TextureFormat format, int mipCount);

class Texture3D : public BufferedTexture
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Texture3D(MemLabelId label, ObjectCreationMode mode) : BufferedTexture(label, mode) {}

    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override;
    void PrepareAsyncUpload(AsyncUploadRequest& request, int mipSkip) override;
    // Slice 0 of level 0.
    bool ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool chooseMip, int image) override;
    TextureFormat GetTextureFormat() const override { return m_Format; }

    // The CPU buffer of the size (and one spare pixel) filled with 0xCD;
    // false (logged) leaves the texture unchanged.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);
    void RebuildMipMap() override;
    void UploadTexture() override;

    int GetDepth() const { return m_Depth; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
};

class ClassTypeRegistry;
void RegisterClass_Texture3D(ClassTypeRegistry& registry);
