/*
 * Records what textures ask of the graphics device, and sets up and restores the engine state
 * around each texture test. The device overrides write their arguments into maps keyed by texture
 * id, where a later call replaces the earlier one, or into lists that keep call order. Uploads,
 * sampler changes, deletions and read-backs also go to the base fake device, which the call counts
 * rely on, while array uploads and copies are only recorded. The fixture saves the capabilities
 * before changing them, and frees its textures before putting them back.
 */
#include "Runtime/Graphics/Tests/TextureTestSupport.h"

#include <cstring>

#include "Runtime/Graphics/Image/ImagePixels.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Misc/RegisterAllClasses.h"
#include "Runtime/Objects/ClassTypeRegistry.h"

void TextureTestDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                                        int width, int height, int format, int mipCount, uint32_t flags)
{
    FakeGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, flags);
    Upload& upload = uploads[texture];
    // The whole record is replaced, with an empty byte list, so nothing of an earlier upload of
    // the same id remains. A call with null data still records its sizes and leaves bytes empty.
    upload = {width, height, format, mipCount, dataSize, flags, {}};
    if (data != nullptr && dataSize > 0)
        upload.bytes.assign(data, data + dataSize);
}

void TextureTestDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                          int size, int format, int mipCount, uint32_t flags)
{
    FakeGfxDevice::UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, flags);
    // For cube maps the sizes alone are kept, not the bytes.
    cubeUploads[texture] = {size, format, mipCount, dataSize, faceDataSize};
}

void TextureTestDevice::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    FakeGfxDevice::SetTextureParams(texture, params);
    samplers[texture] = params;
}

void TextureTestDevice::DeleteTexture(TextureID texture)
{
    FakeGfxDevice::DeleteTexture(texture);
    // The id's entries in the upload and sampler maps stay, so a test can still look at them after
    // the deletion.
    deleted.push_back(texture);
}

void TextureTestDevice::UploadTexture2DArray(TextureID texture, const uint8_t*, int sliceSize, int width, int height,
                                             int depth, int format, int mipCount, uint32_t)
{
    arrayUploads[texture] = {sliceSize, width, height, depth, format, mipCount};
}

void TextureTestDevice::UploadTextureCubeArray(TextureID texture, const uint8_t*, int faceSize, int size, int cubeCount,
                                               int format, int mipCount, uint32_t)
{
    // Cube arrays share the map of the 2D arrays: the side serves as width and height, and the
    // layers count faces, so 2 cubes give 12.
    arrayUploads[texture] = {faceSize, size, size, 6 * cubeCount, format, mipCount};
}

void TextureTestDevice::CopyTexture(TextureID source, TextureID destination)
{
    // A whole copy has no elements, mips or rectangle, so those fields are zero.
    copies.push_back({"whole", source, 0, 0, {}, destination, 0, 0, 0, 0});
}

void TextureTestDevice::CopyTextureSlice(TextureID source, int sourceElement, int sourceMip, TextureID destination,
                                         int destinationElement, int destinationMip)
{
    copies.push_back({"slice", source, sourceElement, sourceMip, {}, destination, destinationElement, destinationMip,
                      0, 0});
}

void TextureTestDevice::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip,
                                          const RectInt& sourceRect, TextureID destination, int destinationElement,
                                          int destinationMip, int destinationX, int destinationY)
{
    copies.push_back({"region", source, sourceElement, sourceMip, sourceRect, destination, destinationElement,
                      destinationMip, destinationX, destinationY});
}

bool TextureTestDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                      int destinationX, int destinationY)
{
    // The base call's result is dropped: this override answers by itself and always reports
    // success.
    FakeGfxDevice::ReadbackImage(image, left, bottom, width, height, destinationX, destinationY);
    readbacks.push_back({left, bottom, width, height, destinationX, destinationY});
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The pixel is written straight into the image's row, so the destination rectangle has
            // to lie inside the image.
            uint8_t* pixel = image.GetRowPtr(destinationY + y) +
                             (destinationX + x) * TextureFormatPixelBytes(image.GetFormat());
            // The pattern tells where a pixel came from: with left 10 and bottom 20, the pixel at
            // x 3, y 1 gets red 13 and green 21. The casts keep eight bits, so column 260 reads as
            // 4.
            EncodePixelFromColor32(pixel, ColorRGBA32(uint8_t(left + x), uint8_t(bottom + y), 0, 255),
                                   image.GetFormat());
        }
    }
    return true;
}

// The capabilities are copied in the initialiser list, before the body overwrites them.
TextureTest::TextureTest() : m_SavedCaps(GetGraphicsCaps())
{
    RegisterAllClasses();
    // Indices are assigned once the classes are registered, since they are given to the registered
    // types.
    GetClassTypeRegistry().AssignRuntimeTypeIndices();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 2;
    caps.maxTextureSize = 4096;
    caps.hasMirrorOnce = true;
    caps.hasHalfFloatFiltering = caps.hasFloatFiltering = caps.hasDepthTextureFiltering = true;
    caps.requiresPOTCompressedTextures = false;
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
    ResetTextureSettings();
}

TextureTest::~TextureTest()
{
    // The objects go first, while the fake device, a member destroyed after this body, still
    // exists to take their deletions.
    for (Object* object : m_Objects)
        DestroyAndFreeObject(object);
    GetGraphicsCaps() = m_SavedCaps;
    ResetTextureSettings();
}

Texture2D& TextureTest::MakeTexture2D(int width, int height, TextureFormat format, bool mips)
{
    Texture2D& texture = Make<Texture2D>();
    const uint32_t flags = mips ? uint32_t(Texture2D::kMipMaps) : 0u;
    // A failed InitTexture marks the test as failed but doesn't stop it; the texture is returned
    // either way.
    EXPECT_TRUE(texture.InitTexture(width, height, format, flags, 1, -1, 0, kTexDim2D));
    return texture;
}
