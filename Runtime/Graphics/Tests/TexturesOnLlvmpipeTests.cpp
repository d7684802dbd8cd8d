// Texture uploads of the OpenGL ES device on llvmpipe, read back through a
// framebuffer: formats the GPU samples come back as given, PVRTC (which it
// lacks) as its software decode; labels and image read-back of a render target.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/DeviceOnLlvmpipe.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
constexpr GfxFormat kRGB565 = 53;
constexpr GfxFormat kPVRTC4RGBA = 114;
constexpr int kHalfRenderTexture = 2;

// Keeps each texture id a test uploads, so that tests needn't delete their textures.
class TexturesOnLlvmpipe : public DeviceOnLlvmpipe
{
protected:
    void TearDown() override
    {
        // The textures are deleted while the device still exists, before the base class tears it
        // down.
        for (TextureID id : textures)
            device->DeleteTexture(id);
        DeviceOnLlvmpipe::TearDown();
    }
    TextureID Upload(GfxFormat format, const void* data, int size, int width, int height)
    {
        // The id is listed before the upload, so TearDown deletes it whatever the upload does. The
        // upload has one mip level and no flags.
        textures.push_back(device->AllocateTextureID());
        device->UploadTexture2D(textures.back(), kTexDim2D, static_cast<const uint8_t*>(data), size, width, height,
                                format, 1, 0);
        return textures.back();
    }
    // Level 0 of the texture through a framebuffer of its own, as type (GL_UNSIGNED_BYTE or GL_FLOAT).
    template<typename T>
    std::vector<T> Read(TextureID texture, int width, int height, GLenum type)
    {
        // Reads through a framebuffer made for this call, so the device's own render targets
        // aren't touched. T has to match type, uint8_t for GL_UNSIGNED_BYTE and float for
        // GL_FLOAT, because glReadPixels writes four components of that type per texel.
        GLESApi& api = device->GetApi();
        // The native pointer isn't an address here: it carries the GL texture name as an integer.
        const uint32_t name = uint32_t(uintptr_t(device->GetNativeTexturePointer(texture)));
        GLuint framebuffer = 0;
        api.gl.glGenFramebuffers(1, &framebuffer);
        // The binding goes through the api object both ways, so its record of the bound
        // framebuffer stays in step with GL.
        const GLESContextName saved = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, GLESContextName{framebuffer, api.GetContextHandle()});
        api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<T> pixels(size_t(width) * height * 4);
        api.gl.glReadPixels(0, 0, width, height, GL_RGBA, type, pixels.data());
        // The earlier binding goes back before the deletion, since GL falls back to framebuffer 0
        // when a bound one is deleted.
        api.BindFramebuffer(1, saved);
        api.gl.glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
    std::vector<TextureID> textures;
};

TEST_F(TexturesOnLlvmpipe, SampledFormatsReadBackAsUploaded)
{
    std::vector<uint8_t> rgba(4 * 4 * 4);
    // The multiplier is odd, so the 64 bytes all differ and a swapped channel, texel or row would
    // show.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 37 + 11);
    EXPECT_EQ(Read<uint8_t>(Upload(kGfxFormatRGBA8UNorm, rgba.data(), int(rgba.size()), 4, 4), 4, 4,
                            GL_UNSIGNED_BYTE),
              rgba);

    // One texel each of full red, green, blue and white: 0xF800 sets just the five red bits,
    // 0x07E0 the six green ones and 0x001F the five blue ones. The format has no alpha, which
    // reads as 255.
    const uint16_t rgb565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(Read<uint8_t>(Upload(kRGB565, rgb565, sizeof(rgb565), 2, 2), 2, 2, GL_UNSIGNED_BYTE), expected);

    // Each value has an exact half-float form, so the comparison can be exact. Those below 0 and
    // above 1 show that nothing is clamped on the way.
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
    // At 4 bits per texel, 8 x 8 texels take 32 bytes.
    uint8_t blocks[32];
    for (int i = 0; i < 32; ++i)
        blocks[i] = uint8_t(i * 73 + 5);
    // The expected texels come from the software decoder, called directly on the same blocks.
    std::vector<uint8_t> decoded(8 * 8 * 4);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatPVRTC_RGBA4, kTexFormatRGBA32, 8, 8, blocks, 8, 8, decoded.data()));
    // The capture starts after the direct decode, so it holds what the upload logs.
    LogCapture log;
    const TextureID texture = Upload(kPVRTC4RGBA, blocks, sizeof(blocks), 8, 8);
    int warnings = 0;
    // Each comparison adds 0 or 1. The text must match in full, including its line end.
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
    // The label is asked from GL under the texture's native name, which shows that it reached the
    // GL object and wasn't just noted by the device.
    device->GetApi().GetObjectLabel(kGLESObjectTexture,
                                    uint32_t(uintptr_t(device->GetNativeTexturePointer(texture))), sizeof(label),
                                    &length, label);
    EXPECT_STREQ(label, "Albedo");
}

TEST_F(TexturesOnLlvmpipe, ImageReadBackConvertsItsFormatAndRefusesRectanglesOutsideTheImage)
{
    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    const float green[4] = {0, 1, 0, 1};
    device->Clear(kGfxClearAll, green, 1.0f, 0);

    Image image(8, 8, kTexFormatRGBA32);
    // The image starts at zero, so a texel that the read-back leaves alone can be told from a
    // green one.
    std::memset(image.GetImageData(), 0, 8 * 8 * 4);
    // The 4 x 4 source rectangle at (2, 2) lands on columns and rows 4 to 7 of the image. Texel
    // (7, 7) is therefore the last one written, and (3, 3) lies just outside.
    ASSERT_TRUE(device->ReadbackImage(image, 2, 2, 4, 4, 4, 4));
    EXPECT_EQ(std::vector<uint8_t>(image.GetRowPtr(7) + 7 * 4, image.GetRowPtr(7) + 8 * 4),
              (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(image.GetRowPtr(3)[3 * 4 + 1], 0) << "outside the destination rectangle";

    // Other formats are converted.
    Image rgb(8, 8, kTexFormatRGB24);
    ASSERT_TRUE(device->ReadbackImage(rgb, 0, 0, 8, 8, 0, 0));
    // RGB24 has three bytes per texel, so texel 5 of the row is at bytes 15 to 17.
    EXPECT_EQ(std::vector<uint8_t>(rgb.GetRowPtr(5) + 5 * 3, rgb.GetRowPtr(5) + 6 * 3), (std::vector<uint8_t>{0, 255, 0}));

    struct Case
    {
        Image* image;
        int x, y, width, height;
    };
    // In turn: columns 5 to 8 pass the last column, 7; the row is negative; the width is zero; and
    // 9 columns are wider than the image.
    const Case refused[] = {{&image, 5, 0, 4, 4}, {&image, 0, -1, 4, 4}, {&image, 0, 0, 0, 4}, {&rgb, 0, 0, 9, 4}};
    for (const Case& c : refused)
    {
        // A fresh capture for each case makes every refusal account for exactly one log entry.
        LogCapture log;
        // The source corner stays at (0, 0); the case's x and y are the destination.
        EXPECT_FALSE(device->ReadbackImage(*c.image, 0, 0, c.width, c.height, c.x, c.y));
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
}
TEST_F(TexturesOnLlvmpipe, PixelReadsConvertIntoTheImageFormat)
{
    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 4, 4, 1, 1, kTexDim2D,
                                                        kHalfRenderTexture, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    // 2 and -1 lie outside the range of a normalized format, so getting them back shows that the
    // read goes through no such format.
    const float color[4] = {0.5f, 2.0f, -1.0f, 1.0f};
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    float pixels[2 * 2 * 4] = {};
    ASSERT_TRUE(device->ReadPixels(RectInt{1, 1, 2, 2}, 52, pixels)) << "half read as float directly";
    EXPECT_EQ(std::vector<float>(pixels, pixels + 4), std::vector<float>(color, color + 4));

    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    const float red[4] = {1, 0, 0, 1};
    device->Clear(kGfxClearAll, red, 1.0f, 0);
    // Three texels of three bytes make rows of 9 bytes, 27 in all, so the buffer has no room for
    // row padding.
    uint8_t rgb[3 * 3 * 3] = {};
    ASSERT_TRUE(device->ReadPixels(RectInt{0, 0, 3, 3}, kGfxFormatRGB8UNorm, rgb)) << "through the intermediate";
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 6), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0}));

    LogCapture log;
    uint8_t image[4] = {};
    // The image is one texel in size. The first rectangle is two texels wide, and the second fits
    // in size but starts at column 1, so both are refused with a log entry each.
    EXPECT_FALSE(device->ReadPixelsGLES(kGfxFormatRGBA8UNorm, image, 4, 1, 1, RectInt{0, 0, 2, 1}, 0, 0));
    EXPECT_FALSE(device->ReadPixelsGLES(kGfxFormatRGBA8UNorm, image, 4, 1, 1, RectInt{0, 0, 1, 1}, 1, 0));
    EXPECT_EQ(log.GetEntries().size(), 2u);
}
TEST_F(TexturesOnLlvmpipe, GrabsResolveWholeTargetsAndCopySubRectanglesThroughATemporarySurface)
{
    // The id is kept apart from the surface because the texture is read back by it later.
    const TextureID grabbed = device->AllocateTextureID();
    surfaces.push_back(device->CreateRenderColorSurface(grabbed, 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceBase* destination = surfaces.back();
    const float clear[4] = {0, 0, 0, 0};
    // The destination is cleared first, so that the blue checked below can only come from the
    // grab.
    device->SetRenderTargetsImpl(Setup(destination));
    device->Clear(kGfxClearAll, clear, 1.0f, 0);

    // A whole multisampled target resolves straight into the texture.
    surfaces.push_back(device->CreateRenderColorSurface(0, 4, 4, 4, 1, kTexDim2D, 0, 0));
    RenderSurfaceBase* multisampled = surfaces.back();
    device->SetRenderTargetsImpl(Setup(multisampled));
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(kGfxClearAll, blue, 1.0f, 0);
    // The grab reads the current render target, which is the multisampled surface set above. The
    // check looks at the last texel, (3, 3), to show that the far corner was covered too.
    device->GrabIntoRenderTexture(destination, nullptr, RectInt{0, 0, 4, 4});
    std::vector<uint8_t> pixels = Read<uint8_t>(grabbed, 4, 4, GL_UNSIGNED_BYTE);
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), (std::vector<uint8_t>{0, 0, 255, 255}));

    // A sub-rectangle goes through a temporary resolve surface, which is gone afterwards.
    const float red[4] = {1, 0, 0, 1};
    // The multisampled surface is still the target, so it turns red while the grabbed texture
    // stays blue.
    device->Clear(kGfxClearAll, red, 1.0f, 0);
    // The count before and after the grab must agree, or the temporary surface has left a
    // framebuffer behind.
    const size_t framebuffers = device->GetContextState().GetFramebufferCount();
    // The rectangle from (1, 1) lands at the destination's origin and covers texels (0, 0) to (1,
    // 1). In rows of four, index 5 is (1, 1), the last one inside, and index 2 is (2, 0), the
    // first one outside in row 0.
    device->GrabIntoRenderTexture(destination, nullptr, RectInt{1, 1, 2, 2});
    EXPECT_EQ(device->GetContextState().GetFramebufferCount(), framebuffers);
    pixels = Read<uint8_t>(grabbed, 4, 4, GL_UNSIGNED_BYTE);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 5 * 4, pixels.begin() + 6 * 4),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 2 * 4, pixels.begin() + 3 * 4),
              (std::vector<uint8_t>{0, 0, 255, 255}))
        << "outside the grabbed rectangle the earlier grab stays";
}

TEST_F(TexturesOnLlvmpipe, GrabsOfNormalizedTexturesDrawWithTheBlitProgram)
{
    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceBase* source = surfaces.back();
    const TextureID grabbed = device->AllocateTextureID();
    surfaces.push_back(device->CreateRenderColorSurface(grabbed, 2, 2, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceBase* destination = surfaces.back();
    const float black[4] = {0, 0, 0, 0};
    // The destination is cleared before the source becomes the target, as the grab takes its
    // pixels from the target set last.
    device->SetRenderTargetsImpl(Setup(destination));
    device->Clear(kGfxClearAll, black, 1.0f, 0);
    device->SetRenderTargetsImpl(Setup(source));
    const float yellow[4] = {1, 1, 0, 1};
    device->Clear(kGfxClearAll, yellow, 1.0f, 0);
    // The 2 x 2 rectangle fills the whole destination, so all four texels are expected to be
    // yellow.
    device->GrabIntoRenderTexture(destination, nullptr, RectInt{1, 1, 2, 2});
    const std::vector<uint8_t> yellowPixel = {255, 255, 0, 255};
    std::vector<uint8_t> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), yellowPixel.begin(), yellowPixel.end());
    EXPECT_EQ(Read<uint8_t>(grabbed, 2, 2, GL_UNSIGNED_BYTE), expected);
    EXPECT_NE(device->GetBlitter(GLESBlitter::kKeepAlpha, false), nullptr) << "the device keeps its blit program";
}

TEST_F(TexturesOnLlvmpipe, MultisampledReadsResolveFirstAndFormatZeroReadsAsRGBA8)
{
    surfaces.push_back(device->CreateRenderColorSurface(0, 4, 4, 4, 1, kTexDim2D, 0, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    const float green[4] = {0, 1, 0, 1};
    device->Clear(kGfxClearAll, green, 1.0f, 0);
    uint8_t pixel[4] = {};
    // Nothing resolves the four-sample target beforehand; ReadPixels has to do that itself before
    // it can return a single texel.
    ASSERT_TRUE(device->ReadPixels(RectInt{3, 3, 1, 1}, kGfxFormatRGBA8UNorm, pixel));
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{0, 255, 0, 255}));

    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 2, 2, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceGLES* unknown = static_cast<RenderSurfaceGLES*>(surfaces.back());
    device->SetRenderTargetsImpl(Setup(unknown));
    device->Clear(kGfxClearAll, green, 1.0f, 0);
    // The format is removed only after the clear, so the surface is a working RGBA8 target with an
    // unknown format. The read must also write the format it settled on back into the surface.
    unknown->format = kGfxFormatNone;
    ASSERT_TRUE(device->ReadPixels(RectInt{0, 0, 1, 1}, kGfxFormatRGBA8UNorm, pixel));
    EXPECT_EQ(unknown->format, kGfxFormatRGBA8UNorm);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(TexturesOnLlvmpipe, FloatTargetsReadIntoHalfImagesThroughTheFloatIntermediate)
{
    constexpr int kFloatRenderTexture = 11;
    constexpr int kRenderUsageBit = 4;
    // Float render targets are optional in OpenGL ES, so the test is skipped where the device
    // doesn't report them.
    if (!GetGraphicsCaps().IsFormatUsageSupported(kGfxFormatRGBA32SFloat, 0, kRenderUsageBit))
        GTEST_SKIP() << "no float render targets";
    surfaces.push_back(device->CreateRenderColorSurface(device->AllocateTextureID(), 2, 2, 1, 1, kTexDim2D,
                                                        kFloatRenderTexture, 0));
    device->SetRenderTargetsImpl(Setup(surfaces.back()));
    const float color[4] = {0.5f, -3.0f, 100.0f, 1.0f};
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    uint16_t halves[2 * 2 * 4] = {};
    ASSERT_TRUE(device->ReadPixels(RectInt{0, 0, 2, 2}, kGfxFormatRGBA16SFloat, halves));
    // Texel (1, 1) is the fourth of the 2 x 2 block, so its components start at 3 * 4 = 12.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(halves[12 + i], FloatToHalf(color[i])) << "component " << i;
}

TEST_F(TexturesOnLlvmpipe, AResolveWithAPendingDiscardKeepsTheResolvedColour)
{
    const TextureID resolved = device->AllocateTextureID();
    surfaces.push_back(device->CreateRenderColorSurface(resolved, 4, 4, 1, 1, kTexDim2D, 0, 0));
    RenderSurfaceBase* destination = surfaces.back();
    surfaces.push_back(device->CreateRenderColorSurface(0, 4, 4, 4, 1, kTexDim2D, 0, 0));
    RenderSurfaceBase* multisampled = surfaces.back();
    device->SetRenderTargetsImpl(Setup(multisampled));
    const float cyan[4] = {0, 1, 1, 1};
    device->Clear(kGfxClearAll, cyan, 1.0f, 0);
    // The discard is noted before the resolve, yet the resolve still needs the samples. If it took
    // effect at once, the cyan could be lost.
    device->DiscardContents(multisampled);
    device->ResolveColorSurface(multisampled, destination);
    const std::vector<uint8_t> pixels = Read<uint8_t>(resolved, 4, 4, GL_UNSIGNED_BYTE);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 255, 255, 255}));
    EXPECT_EQ(multisampled->storeAction, kGfxStoreActionDontCare) << "the discard waits for the next target change";
    // Changing the target and applying the pending state uses up the discard, after which the
    // surface stores its contents again.
    device->SetRenderTargetsImpl(Setup(destination));
    device->GetContextState().ApplyPending();
    EXPECT_EQ(multisampled->storeAction, kGfxStoreActionStore);
}

TEST_F(TexturesOnLlvmpipe, UploadsApplyTheFormatSwizzle)
{
    // Without swizzle support there is no such texture state to query.
    if (!GetGraphicsCaps().gles.hasTextureSwizzle)
        GTEST_SKIP() << "no texture swizzle";
    const uint8_t alpha[4] = {10, 20, 30, 40};
    const TextureID texture = Upload(kGfxFormatAlpha8UNorm, alpha, sizeof(alpha), 2, 2);
    GLESApi& api = device->GetApi();
    const uint32_t name = uint32_t(uintptr_t(device->GetNativeTexturePointer(texture)));
    // glGetTexParameteriv asks about the texture bound to the active unit, so the texture is bound
    // to unit 0 and that unit is made active before the queries.
    device->BindTextureUnit(0, name, GL_TEXTURE_2D, -1);
    device->ActivateTextureUnit(0);
    GLint red = 0;
    GLint alphaSource = 0;
    api.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, &red);
    api.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, &alphaSource);
    // A shader then samples 0 for red and finds the stored byte in alpha.
    EXPECT_EQ(red, GL_ZERO);
    EXPECT_EQ(alphaSource, GL_RED) << "alpha 8 is stored in red";
}

TEST_F(TexturesOnLlvmpipe, PlatformSurfacesWrapTheirOwnGLObjects)
{
    GLESApi& api = device->GetApi();
    GLuint name = 0;
    // The test makes the GL texture directly, in the role of the platform, and the device learns
    // of it through the calls below.
    api.gl.glGenTextures(1, &name);
    device->BindTextureUnit(0, name, GL_TEXTURE_2D, -1);
    device->ActivateTextureUnit(0);
    // The null data gives the texture storage with undefined contents, which the clear below
    // fills.
    api.gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    const NativeSurfaceDescription description = {4, 2, 1, false, 0};
    RenderSurfaceGLES* surface =
        CreateRenderSurfaceFromNative(*device, nullptr, false, kTexDim2D, 0, 1, GL_RGBA8, 0, description);
    surfaces.push_back(surface);
    EXPECT_EQ(surface->format, kGfxFormatRGBA8UNorm) << "GL internal formats map to graphics formats";
    const TextureID id = RegisterExternalSurfaceTexture(*device, surface, name);
    // Registering ties three things together: the surface gets the new id, the id leads to the GL
    // name, and its record takes the surface's size.
    ASSERT_NE(id, 0);
    EXPECT_EQ(surface->textureID, id);
    EXPECT_EQ(uint32_t(uintptr_t(device->GetNativeTexturePointer(id))), name);
    // The id map hands out the address of the device's texture record as a plain value, hence the
    // cast.
    const TextureGLES* record = reinterpret_cast<const TextureGLES*>(TextureIdMap::QueryNativeTexture(id));
    EXPECT_EQ(record->width, 4);
    EXPECT_EQ(record->height, 2);

    device->SetRenderTargetsImpl(Setup(surface));
    const float green[4] = {0, 1, 0, 1};
    device->Clear(kGfxClearAll, green, 1.0f, 0);
    uint8_t pixels[4 * 2 * 4] = {};
    ASSERT_TRUE(device->ReadPixels(RectInt{0, 0, 4, 2}, kGfxFormatRGBA8UNorm, pixels));
    // The last texel, (3, 1), starts at (1 * 4 + 3) * 4 = 28.
    EXPECT_EQ(std::vector<uint8_t>(pixels + 28, pixels + 32), (std::vector<uint8_t>{0, 255, 0, 255}));

    // Without a surface: a new id for a 1 x 1 RGBA8 record; neither id nor name gives none.
    EXPECT_EQ(RegisterExternalSurfaceTexture(*device, nullptr, 0), 0);
    const TextureID bare = RegisterExternalSurfaceTexture(*device, nullptr, name);
    record = reinterpret_cast<const TextureGLES*>(TextureIdMap::QueryNativeTexture(bare));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->format, kGfxFormatRGBA8UNorm);
    EXPECT_EQ(record->width, 1);
    // No surface carries this id, so the test unregisters it itself.
    device->UnregisterNativeTexture(bare);

    // Placeholders are only initialised; sample counts are clamped to the GPU's.
    const NativeSurfaceDescription many = {4, 2, 64, false, 0};
    // The description asks for 64 samples, but a surface without storage keeps the initial count
    // of 1.
    surfaces.push_back(CreateRenderSurfaceFromNative(*device, nullptr, false, kTexDim2D, 0, 1, 8, kSurfaceNoStorage,
                                                     many));
    EXPECT_EQ(surfaces.back()->samples, 1);
    EXPECT_EQ(surfaces.back()->flags, kSurfaceNoStorage);
    // This one is a depth surface with storage, so the 64 is brought down to the largest count the
    // GPU reports.
    surfaces.push_back(CreateRenderSurfaceFromNative(*device, nullptr, true, kTexDim2D, 0, 1, kGfxFormatD24UIntS8UInt,
                                                     0, many));
    EXPECT_EQ(surfaces.back()->samples, GetGraphicsCaps().maxAntialiasSamples);
    EXPECT_EQ(surfaces.back()->isColor, 0);
}

TEST_F(TexturesOnLlvmpipe, SurfaceRecordsTakeThePlatformDescription)
{
    const NativeSurfaceDescription description = {16, 8, 4, true, 0};
    // The record takes its size and back-buffer state from the description, but not the sample
    // count: 4 is passed and 1 is kept.
    RenderSurfaceGLES* surface = CreateRenderSurfaceRecord(*device, true, description);
    EXPECT_EQ(surface->width, 16);
    EXPECT_EQ(surface->height, 8);
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(surface->dimension, kTexDim2D);
    EXPECT_EQ(surface->isColor, 0);
    EXPECT_EQ(surface->isBackBuffer, 1);
    ASSERT_NE(surface->sharedStorage, nullptr);
    // The shared storage carries a count of its users, and a new record is the only one.
    EXPECT_EQ(surface->sharedStorage->load(), 1);
    // Setting up the same record again turns it into a colour surface and leaves the count at 1,
    // not 2.
    InitRenderSurfaceRecord(*surface, false, {2, 2, 1, false, 0});
    EXPECT_EQ(surface->isColor, 1);
    EXPECT_EQ(surface->sharedStorage->load(), 1);
    // This surface isn't in the surfaces list, so the test releases it: first what the record
    // holds, then the record itself, which the first call still needs.
    device->DestroyRenderSurfaceImpl(surface);
    device->DeallocRenderSurface(surface);
}
} // namespace
