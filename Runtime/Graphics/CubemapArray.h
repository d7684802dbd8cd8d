#pragma once

// An array of cube maps of one edge size and format: 6 x the cube count
// faces, each with its mip chain, one after another in one CPU buffer (face f
// is face f mod 6 of cube f / 6). Not in the class registry: only the
// built-in textures make one, and its record is the registry's placeholder.

#include "Runtime/Graphics/BufferedTexture.h"

class CubemapArray : public BufferedTexture
{
public:
    const ClassTypeRecord* GetClassTypeRecord() const override;

    CubemapArray(MemLabelId label, ObjectCreationMode mode) : BufferedTexture(label, mode) {}

    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Width; }
    int GetImageCount() const override { return 6 * m_CubemapCount; }
    int GetDimension() const override;
    void PrepareAsyncUpload(AsyncUploadRequest& request, int mipSkip) override;
    // Face 0 of cube 0, level 0.
    bool ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool chooseMip, int image) override;
    TextureFormat GetTextureFormat() const override { return m_Format; }
    virtual int GetCubemapCount() const { return m_CubemapCount; }

    // The CPU buffer filled with 0xFF; the height is only checked against the
    // limits (faces are width x width). False (logged) leaves the texture unchanged.
    bool InitTexture(int width, int height, int cubemapCount, TextureFormat format, bool mipmaps);
    void RebuildMipMap() override;
    void UploadTexture() override;

    uint64_t GetFaceSize() const { return m_FaceSize; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    int32_t m_Width = 0;
    int32_t m_CubemapCount = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint64_t m_FaceSize = 0;
};
