#pragma once

// What the texture tests share: a fake device that keeps every texture
// upload and sampler record by texture id and answers read-backs with a
// pattern, the capabilities a test sets (restored afterwards), and textures
// made as the engine makes them.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Tests/Support/FakeGfxDevice.h"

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

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, uint32_t flags) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, uint32_t flags) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void DeleteTexture(TextureID texture) override;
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
        T* texture = static_cast<T*>(
            Object::ProduceObject(T::s_ClassTypeRecord, &T::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
        m_Objects.push_back(texture);
        return *texture;
    }
    // InitTexture with one image and the given mip flag; fails the test when it fails.
    Texture2D& MakeTexture2D(int width, int height, TextureFormat format, bool mips);

    TextureTestDevice device;

private:
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Objects;
};
