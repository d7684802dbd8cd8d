// Texture uploads of the OpenGL ES device on llvmpipe, read back through a
// framebuffer: formats the GPU samples come back as given, PVRTC (which it
// lacks) as its software decode; labels and image read-back of a render target.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/Graphics/TextureDimension.h"
#include "Runtime/Math/FloatToHalf.h"

namespace
{
constexpr GfxFormat kRGB565 = 53;
constexpr GfxFormat kPVRTC4RGBA = 114;
// Format argument for a render surface that keeps values outside 0 to 1, as the 2.0 and -1.0 read
// back from it show.
constexpr int kHalfRenderTexture = 2;

class TexturesOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    // The textures go first, before the base class runs its own tear-down on the device.
    void TearDown() override
    {
        for (TextureID id : textures)
            device->DeleteTexture(id);
        DeviceOnLlvmpipe::TearDown();
    }
    // Uploads a single level and keeps the ID for TearDown, so callers can use the returned ID
    // inline.
    TextureID Upload(GfxFormat format, const void* data, int size, int width, int height)
    {
        textures.push_back(device->AllocateTextureID());
        device->UploadTexture2D(textures.back(), kTexDim2D, static_cast<const uint8_t*>(data), size, width, height,
                                format, 1, 0);
        return textures.back();
    }
    // Level 0 of the texture through a framebuffer of its own, as type (GL_UNSIGNED_BYTE or GL_FLOAT).
    template<typename T>
    std::vector<T> Read(TextureID texture, int width, int height, GLenum type)
    {
        // Attaches the texture to a temporary framebuffer and reads that, because OpenGL ES has no
        // call that reads a texture directly.
        GLESApi& api = device->GetApi();
        const uint32_t name = uint32_t(uintptr_t(device->GetNativeTexturePointer(texture)));
        GLuint framebuffer = 0;
        api.gl.glGenFramebuffers(1, &framebuffer);
        // Slot 1 is the read binding. It is saved and changed through the API object, not by a raw
        // GL call, so the binding the object knows stays the one GL has.
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, GLESContextName{framebuffer, api.GetContextHandle()});
        api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        // Reads ask for RGBA whatever the texture's format, hence four values per pixel.
        std::vector<T> pixels(size_t(width) * height * 4);
        api.gl.glReadPixels(0, 0, width, height, GL_RGBA, type, pixels.data());
        // Restored before the delete, because deleting a bound framebuffer makes GL fall back to
        // framebuffer 0 without the API object knowing.
        api.BindFramebuffer(1, saved);
        api.gl.glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
    std::vector<TextureID> textures;
};

TEST_F(TexturesOnLlvmpipe, SampledFormatsReadBackAsUploaded)
{
    std::vector<uint8_t> rgba(4 * 4 * 4);
    // The step is odd, so all 64 bytes differ and a swapped channel, pixel or row shows up.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37 + 11);
    EXPECT_EQ(Read<uint8_t>(Upload(kGfxFormatRGBA8UNorm, rgba.data(), int(rgba.size()), 4, 4), 4, 4,
                            GL_UNSIGNED_BYTE),
              rgba);

    // Pure red, green, blue and white. Full 5-bit and 6-bit channels expand to exactly 255, and
    // the missing alpha reads as 255.
    const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(Read<uint8_t>(Upload(kRGB565, rgb565, sizeof(rgb565), 2, 2), 2, 2, GL_UNSIGNED_BYTE), expected);

    // Each value has an exact half-float form, so the round trip can be compared without a
    // tolerance.
    const std::vector<float> values = {0.5f, -2.0f, 1024.0f, 1.0f, 0.25f, 3.0f, 0.0f, -0.125f};
    std::vector<uint16_t> halves;
    for (float value : values)
        halves.push_back(FloatToHalf(value));
    EXPECT_EQ(Read<float>(Upload(kGfxFormatRGBA16SFloat, halves.data(), int(halves.size() * 2), 2, 1), 2, 1,
                          GL_FLOAT),
              values);
}

TEST_F(TexturesOnLlvmpipe, PVRTCIsDecompressedWithOneWarning)
{
    // At 4 bits per pixel an 8x8 image takes 8 * 8 / 2 = 32 bytes.
    uint8_t blocks[32];
    for (int i = 0; i < 32; ++i)
        blocks[i] = uint8_t(i * 73 + 5);
    std::vector<uint8_t> decoded(8 * 8 * 4);
    // The reference image comes from the decompressor called directly; the texture has to match it
    // byte for byte.
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, 8, 8, blocks, 8, 8, decoded.data()));
    LogCapture log;
    const TextureID texture = Upload(kPVRTC4RGBA, blocks, sizeof(blocks), 8, 8);
    // Counts only the exact warning text, so other console lines do not disturb the result.
    int warnings = 0;
    for (const LogCapture::ConsoleLine& line : log.GetConsoleLines())
        warnings += line.text == "WARNING: PVRTC texture format is not supported, decompressing texture\n";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Read<uint8_t>(texture, 8, 8, GL_UNSIGNED_BYTE), decoded);
}

TEST_F(TexturesOnLlvmpipe, LabelsReadBack)
{
    const uint8_t pixel[4] = {};
    const TextureID texture = Upload(kGfxFormatRGBA8UNorm, pixel, 4, 1, 1);
    device->SetTextureName(texture, "Albedo");
    char label[32] = {};
    int length = 0;
    // The label is set by texture ID but asked for by GL name, which shows that it reached the GL
    // object itself.
    device->GetApi().GetObjectLabel(kGLESObjectTexture,
                                    uint32_t(uintptr_t(device->GetNativeTexturePointer(texture))), sizeof(label),
                                    &length, label);
    EXPECT_STREQ(label, "Albedo");
}

TEST_F(TexturesOnLlvmpipe, ImageReadBackRefusesRectanglesOutsideTheImage)
{
    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    const float green[4] = {0, 1, 0, 1};
    device->Clear(kGfxClearAll, green, 1.0f, 0);

    Image image(8, 8, kTexFormatRGBA32);
    // Zeroed so that a pixel the read-back did not write can be told from a green one.
    std::memset(image.GetImageData(), 0, 8 * 8 * 4);
    // Reads 4x4 pixels at (2, 2) of the target into the image at (4, 4), which fills columns and
    // rows 4 to 7. Pixel (7, 7) is the last one inside and (3, 3) lies just outside.
    ASSERT_TRUE(device->ReadbackImage(image, 2, 2, 4, 4, 4, 4));
    EXPECT_EQ(std::vector<uint8_t>(image.GetRowPtr(7) + 7 * 4, image.GetRowPtr(7) + 8 * 4),
              (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(image.GetRowPtr(3)[3 * 4 + 1], 0) << "outside the destination rectangle";

    Image rgb(8, 8, kTexFormatRGB24);
    struct Case
    {
        Image* image;
        int x, y, width, height;
    };
    // In turn: columns 5 to 8 of an image 8 wide, a negative row, an empty width, and a rectangle
    // that fits but an RGB24 image.
    const Case refused[] = {{&image, 5, 0, 4, 4}, {&image, 0, -1, 4, 4}, {&image, 0, 0, 0, 4}, {&rgb, 0, 0, 4, 4}};
    for (const Case& c : refused)
    {
        LogCapture log;
        EXPECT_FALSE(device->ReadbackImage(*c.image, 0, 0, c.width, c.height, c.x, c.y));
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
}
TEST_F(TexturesOnLlvmpipe, PixelReadsConvertIntoTheImageFormat)
{
    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 4, 4, 1, 1, kTexDim2D,
                                                        kHalfRenderTexture, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    // Two channels lie outside 0 to 1, so any step through an 8-bit format would clamp them and
    // fail the comparison.
    const float color[4] = {0.5f, 2.0f, -1.0f, 1.0f};
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    float pixels[2 * 2 * 4] = {};
    ASSERT_TRUE(device->ReadPixels(RectInt{1, 1, 2, 2}, 52, pixels)) << "half read as float directly";
    EXPECT_EQ(std::vector<float>(pixels, pixels + 4), std::vector<float>(color, color + 4));

    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    const float red[4] = {1, 0, 0, 1};
    device->Clear(kGfxClearAll, red, 1.0f, 0);
    // Three bytes per pixel and no room for padding between rows. Had four-byte pixels been copied
    // unconverted, the fifth byte checked below would be 255 instead of 0.
    uint8_t rgb[3 * 3 * 3] = {};
    ASSERT_TRUE(device->ReadPixels(RectInt{0, 0, 3, 3}, kGfxFormatRGB8UNorm, rgb)) << "through the intermediate";
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0}));

    LogCapture log;
    uint8_t image[4] = {};
    // The image is one pixel wide: the first call reads two columns, the second reads one but
    // places it at column 1. Each is refused with one log entry.
    EXPECT_FALSE(device->ReadPixelsGLES(kGfxFormatRGBA8UNorm, image, 4, 1, 1, RectInt{0, 0, 2, 1}, 0, 0));
    EXPECT_FALSE(device->ReadPixelsGLES(kGfxFormatRGBA8UNorm, image, 4, 1, 1, RectInt{0, 0, 1, 1}, 1, 0));
    EXPECT_EQ(log.GetEntries().size(), 2u);
}
TEST_F(TexturesOnLlvmpipe, GrabsCopyTheTargetIntoATexture)
{
    const TextureID grabbed = device->AllocateTextureID();
    surfaces.push_back(device->CreateRenderColorSurface(grabbed, 4, 4, 1, 1, kTexDim2D, 0, 0));
    // Kept in its own variable because back() is another surface once the multisampled one has
    // been added.
    RenderSurfaceBase* destination = surfaces.back();
    const float clear[4] = {0, 0, 0, 0};
    device->SetRenderTargetsImpl(Setup(destination));
    // Starts the texture as transparent black, so the blue found later can only come from the
    // grab.
    device->Clear(kGfxClearAll, clear, 1.0f, 0);

    // A whole multisampled target resolves straight into the texture.
    surfaces.push_back(device->CreateRenderColorSurface(0, 4, 4, 4, 1, kTexDim2D, 0, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(kGfxClearAll, blue, 1.0f, 0);
    device->GrabIntoRenderTexture(destination, nullptr, RectInt{0, 0, 4, 4});
    const std::vector<uint8_t> pixels = Read<uint8_t>(grabbed, 4, 4, GL_UNSIGNED_BYTE);
    // The last pixel is the corner farthest from the origin, so it shows that the resolve covered
    // the whole rectangle.
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), (std::vector<uint8_t>{0, 0, 255, 255}));
}
} // namespace
