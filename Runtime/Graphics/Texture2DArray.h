#pragma once

// A texture of depth 2D slices of one size and format, sampled as one array
// texture: all slices with their mip chains in one CPU buffer, slice s at
// s x the slice size. Made from loaded files and by the built-in textures.

#include "Runtime/Graphics/BufferedTexture.h"

class Texture2DArray : public BufferedTexture
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    Texture2DArray(MemLabelId label, ObjectCreationMode mode) : BufferedTexture(label, mode) {}

    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override;
    void PrepareAsyncUpload(AsyncUploadRequest& request, int mipSkip) override;
    // Slice 0, level 0.
    bool ExtractImage(const ImageReference& destination, ImageBlitMode blitMode, bool chooseMip, int image) override;
    TextureFormat GetTextureFormat() const override { return m_Format; }

    // The CPU buffer of the size filled with 0xFF; false (logged) leaves the texture unchanged.
    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);
    void RebuildMipMap() override;
    void UploadTexture() override;

    uint64_t GetSliceSize() const { return m_SliceSize; }

    FENRA_DECLARE_OBJECT_TRANSFERS;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint64_t m_SliceSize = 0;
};

class ClassTypeRegistry;
void RegisterClass_Texture2DArray(ClassTypeRegistry& registry);
