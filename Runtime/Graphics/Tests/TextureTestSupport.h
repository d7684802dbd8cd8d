#pragma once

// What the texture tests share: a fake device that keeps every texture
// upload and sampler record by texture id and answers read-backs with a
// pattern, the capabilities a test sets (restored afterwards), and textures
// made as the engine makes them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Support/FakeGfxDevice.h"
#include "Tests/Support/StoredObjectForms.h"

// A new texture of the class through its factory, numbered like the engine's
// objects, as ProduceObject makes it (CubemapArray has no record of its own);
// freed with DestroyAndFreeObject.
template<typename T>
T& NewTestTexture()
{
    T* texture = static_cast<T*>(ObjectFactory<T>(kMemTexture, kCreateObjectDefault));
    Object::AssignNewInstanceID(*texture);
    return *texture;
}

class TextureTestDevice : public FakeGfxDevice
{
public:
    struct Upload
    {
        int width;
        int height;
        int format;
        int mipCount;
        int dataSize;
        uint32_t flags;
        std::vector<uint8_t> bytes;
    };
    struct CubeUpload
    {
        int side;
        int format;
        int mipCount;
        int dataSize;
        int faceSize;
    };
    struct Readback
    {
        int left;
        int bottom;
        int width;
        int height;
        int destinationX;
        int destinationY;
    };

    std::map<TextureID, Upload> uploads;
    std::map<TextureID, CubeUpload> cubeUploads;
    std::map<TextureID, GfxTextureSamplingParams> samplers;
    std::vector<TextureID> deleted;
    std::vector<Readback> readbacks;
    // 2D and cube-map array uploads: the bytes of one slice or face, and the layer count (6 per cube).
    struct ArrayUpload
    {
        int sliceSize;
        int width;
        int height;
        int layers;
        int format;
        int mipCount;
    };
    std::map<TextureID, ArrayUpload> arrayUploads;
    // Each device copy: its kind ("whole", "slice", "region") and its arguments.
    struct Copy
    {
        std::string kind;
        TextureID source;
        int sourceElement, sourceMip;
        RectInt sourceRect;
        TextureID destination;
        int destinationElement, destinationMip, destinationX, destinationY;
    };
    std::vector<Copy> copies;

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t flags) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, int sliceSize, int width, int height, int depth,
                              int format, int mipCount, uint32_t flags) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceSize, int size, int cubeCount,
                                int format, int mipCount, uint32_t flags) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureSlice(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                          int destinationElement, int destinationMip) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, const RectInt& sourceRect,
                           TextureID destination, int destinationElement, int destinationMip, int destinationX,
                           int destinationY) override;
    // Fills the rectangle with red = the source column, green = the source row.
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
};

// Saves the capability record and the engine-wide texture state, sets full
// NPOT support, a 4096 maximum and every texture format supported, and puts
// both back afterwards.
class TextureTest : public testing::Test
{
protected:
    TextureTest();
    ~TextureTest() override;

    GraphicsCaps& Caps() { return GetGraphicsCaps(); }
    // A new texture of the class, numbered like the engine's objects.
    template<typename T>
    T& Make()
    {
        T& texture = NewTestTexture<T>();
        m_Objects.push_back(&texture);
        return texture;
    }
    // InitTexture with one image and the given mip flag; fails the test when it fails.
    Texture2D& MakeTexture2D(int width, int height, TextureFormat format, bool mips);

    TextureTestDevice device;

private:
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Objects;
};

// A stored Texture2D written field by field, so that a test can store any header.
struct StoredTexture2D
{
    core::string name{"Stored", kMemTest};
    int32_t fallbackFormat = kTexFormatRGBA32;
    bool downscale = false;
    int32_t width = 4, height = 4, completeImageSize = 64, format = kTexFormatRGBA32, mipCount = 1;
    bool mipMap = false;
    bool readable = true;
    int32_t imageCount = 1, dimension = kTexDim2D, usage = 0, colorSpace = 1;
    GLTextureSettings settings;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64, 0x11);
    StreamingInfo stream;
    // Version 1 kept "m_MipMap" in place of "m_MipCount".
    int16_t version = 2;

    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(fallbackFormat, "m_ForcedFallbackFormat");
        transfer.Transfer(downscale, "m_DownscaleFallback");
        transfer.Align();
        transfer.Transfer(width, "m_Width");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(completeImageSize, "m_CompleteImageSize");
        transfer.Transfer(format, "m_TextureFormat");
        if (version == 1)
            transfer.Transfer(mipMap, "m_MipMap");
        else
            transfer.Transfer(mipCount, "m_MipCount");
        transfer.Transfer(readable, "m_IsReadable", kAlignBytesFlag);
        transfer.Transfer(imageCount, "m_ImageCount");
        transfer.Transfer(dimension, "m_TextureDimension");
        transfer.Transfer(settings, "m_TextureSettings");
        transfer.Transfer(usage, "m_LightmapFormat");
        transfer.Transfer(colorSpace, "m_ColorSpace");
        int32_t length = int32_t(bytes.size());
        transfer.TransferTypelessDataHeader(length, "image data");
        transfer.TransferTypelessData(length, bytes.data());
        transfer.TransferStreamingInfo("m_StreamData", stream);
    }
};
