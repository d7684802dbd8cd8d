#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Platform/MetalKit/MTLTexture.h"
#include "Runtime/GfxDevice/DisplaySurfaces.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureDimension.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/Tests/MetalDeviceTest.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Pixel = std::array<uint8_t, 4>;

constexpr int kSize = 8;
// Render texture formats: 0 BGRA8, 7 RGBA8.
constexpr int kBGRA8 = 0;
constexpr int kRGBA8 = 7;
constexpr int kDepthAndStencil = 2;

// The Metal device started as the player starts it, in one threading mode.
class GfxDeviceMetalRenderPassTest : public ::testing::TestWithParam<GfxDeviceStartInfo>
{
protected:
    void SetUp() override
    {
        TextureIdMap::Initialize();
        RegisterGfxDeviceMetal();
        device = InitializeGfxDevice(GetParam());
        ASSERT_NE(device, nullptr);
        device->BeginFrame();
    }

    void TearDown() override
    {
        for (RenderSurfaceHandle& surface : surfaces)
            device->DestroyRenderSurface(surface);
        device->EndFrame();
        DestroyGfxDevice();
        RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
        TextureIdMap::Uninitialize();
    }

    RenderSurfaceHandle Color(int format, int samples = 1, uint32_t flags = 0, TextureID* id = nullptr)
    {
        const TextureID texture = device->AllocateTextureID();
        if (id != nullptr)
            *id = texture;
        surfaces.push_back(
            device->CreateRenderColorSurface(texture, kSize, kSize, samples, 1, kTexDim2D, format, flags));
        return surfaces.back();
    }

    RenderSurfaceHandle Depth(int samples = 1)
    {
        surfaces.push_back(
            device->CreateRenderDepthSurface(0, kSize, kSize, samples, 1, kTexDim2D, kDepthAndStencil, 0));
        return surfaces.back();
    }

    void Target(RenderSurfaceHandle color, RenderSurfaceHandle depth = nullptr, int mipLevel = 0)
    {
        RenderTargetSetup setup = {};
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.depth = depth;
        setup.mipLevel = mipLevel;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
    }

    void Clear(const float (&color)[4], uint32_t flags = kGfxClearAll)
    {
        device->Clear(flags, color, 1.0f, 0);
    }

    // The active target's pixel at (x, y), y up, read as frame capture and scripts read it.
    Pixel Read(int x, int y, int size = kSize)
    {
        std::vector<uint8_t> bytes(size_t(size) * size * 4);
        ImageReference image(size, size, size * 4, kTexFormatRGBA32, bytes.data());
        EXPECT_TRUE(device->ReadbackImage(image, 0, 0, size, size, 0, 0));
        const uint8_t* pixel = &bytes[(size_t(y) * size + x) * 4];
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    TestMetalPlatform platform{kSize, kSize};
    GfxDevice* device = nullptr;
    std::vector<RenderSurfaceHandle> surfaces;
};

const float kOrange[4] = {1.0f, 0.5f, 0.25f, 1.0f};
const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
const Pixel kOrangePixel = {255, 128, 64, 255};
const Pixel kGreenPixel = {0, 255, 0, 255};
const Pixel kBluePixel = {0, 0, 255, 255};
}

TEST_P(GfxDeviceMetalRenderPassTest, ClearsBecomeLoadActionsAndLaterClearsDrawInThePass)
{
    RenderSurfaceHandle color = Color(kBGRA8);
    Target(color, Depth());
    Clear(kOrange);
    EXPECT_EQ(Read(0, 0), kOrangePixel);
    EXPECT_EQ(Read(7, 7), kOrangePixel);
    // The read ended the pass; the next clear opens a new one, a third one draws in it.
    Clear(kGreen, kGfxClearColor);
    Clear(kBlue, kGfxClearColor);
    EXPECT_EQ(Read(3, 4), kBluePixel);
    // A setup that differs only in its load actions keeps what the pass drew.
    RenderTargetSetup same = {};
    same.color[0] = color;
    same.colorCount = 1;
    same.depth = surfaces.back();
    same.cubemapFace = -1;
    same.colorLoadAction[0] = 1;
    device->SetRenderTargets(same);
    EXPECT_EQ(Read(3, 4), kBluePixel);
}

TEST_P(GfxDeviceMetalRenderPassTest, MultisampledTargetsResolveIntoTheirTexture)
{
    RenderSurfaceHandle multisampled = Color(kRGBA8, 4);
    TextureID resolvedID = 0;
    RenderSurfaceHandle resolved = Color(kRGBA8, 1, 0, &resolvedID);
    Target(multisampled, Depth(4));
    Clear(kGreen);
    // Reading a multisampled target reads what its pass resolved.
    EXPECT_EQ(Read(2, 2), kGreenPixel);
    device->ResolveColorSurface(multisampled, resolved);
    Target(resolved);
    EXPECT_EQ(Read(5, 1), kGreenPixel);
}

TEST_P(GfxDeviceMetalRenderPassTest, CopiesKeepPixelsWithinAndAcrossFormats)
{
    TextureID red = 0, same = 0, other = 0;
    RenderSurfaceHandle source = Color(kRGBA8, 1, 0, &red);
    RenderSurfaceHandle sameFormat = Color(kRGBA8, 1, 0, &same);
    RenderSurfaceHandle otherFormat = Color(kBGRA8, 1, 0, &other);
    Target(source);
    Clear(kOrange);
    for (RenderSurfaceHandle destination : {sameFormat, otherFormat})
    {
        Target(destination);
        Clear(kBlue);
    }
    // Equal formats copy through a blit encoder; RGBA8 into BGRA8 draws with the blit shader.
    device->CopyTexture(red, same);
    device->CopyTexture(red, other);
    for (RenderSurfaceHandle destination : {sameFormat, otherFormat})
    {
        Target(destination);
        EXPECT_EQ(Read(0, 0), kOrangePixel);
        EXPECT_EQ(Read(7, 7), kOrangePixel);
    }
    // A region: the top-left 4 x 4 block (y up: rows 4..7) into the bottom-right corner.
    Target(sameFormat);
    Clear(kBlue);
    device->CopyTextureRegion(red, 0, 0, RectInt{0, 0, 4, 4}, same, 0, 0, 4, 4);
    Target(sameFormat);
    EXPECT_EQ(Read(6, 1), kOrangePixel);
    EXPECT_EQ(Read(1, 6), kBluePixel);
}

TEST_P(GfxDeviceMetalRenderPassTest, AutomaticMipmapsFollowThePassAndExplicitOnesFollowGenerateMips)
{
    RenderSurfaceHandle automatic = Color(kRGBA8, 1, kSurfaceMipmaps | kSurfaceAutoGenerateMips);
    RenderSurfaceHandle explicitMips = Color(kRGBA8, 1, kSurfaceMipmaps);
    Target(automatic);
    Clear(kGreen);
    Target(explicitMips);
    Clear(kOrange);
    device->GenerateMips(explicitMips);
    Target(automatic, nullptr, 2);
    EXPECT_EQ(Read(1, 1, 2), kGreenPixel);
    Target(explicitMips, nullptr, 3);
    EXPECT_EQ(Read(0, 0, 1), kOrangePixel);
}

// Frames go to the capture once the GPU has drawn them, in the order they were presented, each to the callback
// installed when it was presented: a change of callback first hands over the frames still on their way.
TEST_P(GfxDeviceMetalRenderPassTest, PresentedFramesReachTheirCaptureCallbackInOrder)
{
    // Each captured frame's first pixel, into the vector the callback was installed with.
    const ScreenCaptureCallback record = [](const uint8_t* rgba, int width, int height, bool bottomUp, void* frames) {
        EXPECT_EQ(width, kSize);
        EXPECT_EQ(height, kSize);
        EXPECT_FALSE(bottomUp);
        static_cast<std::vector<Pixel>*>(frames)->push_back({rgba[0], rgba[1], rgba[2], rgba[3]});
    };
    const auto present = [&](const float (&color)[4]) {
        Target(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
        Clear(color);
        device->EndFrame();
        device->PresentFrameImpl();
        device->BeginFrame();
    };
    std::vector<Pixel> first, second;
    SetScreenCaptureCallback(record, &first);
    present(kOrange);
    present(kGreen);
    present(kBlue);
    // The render thread, when there is one, has presented them.
    device->FinishCommands();
    SetScreenCaptureCallback(record, &second);
    EXPECT_EQ(first, (std::vector<Pixel>{kOrangePixel, kGreenPixel, kBluePixel}));
    present(kGreen);
    device->FinishCommands();
    SetScreenCaptureCallback(nullptr, nullptr);
    EXPECT_EQ(second, std::vector<Pixel>{kGreenPixel});
    EXPECT_EQ(first.size(), 3u);
}

TEST_P(GfxDeviceMetalRenderPassTest, ReadbackRefusesWhatItCannotReadWithAMessage)
{
    Target(Color(kRGBA8));
    Clear(kGreen);
    LogCapture log("Metal: cannot read back");
    std::vector<uint8_t> bytes(kSize * kSize * 4);
    ImageReference tooSmall(2, 2, 8, kTexFormatRGBA32, bytes.data());
    EXPECT_FALSE(device->ReadbackImage(tooSmall, 0, 0, kSize, kSize, 0, 0));
    ImageReference wrongFormat(kSize, kSize, kSize * 4, kTexFormatARGBFloat, bytes.data());
    EXPECT_FALSE(device->ReadbackImage(wrongFormat, 0, 0, 1, 1, 0, 0));
    EXPECT_EQ(log.GetEntries().size(), 2u);
    EXPECT_EQ(Read(4, 4), kGreenPixel);
}

namespace
{
// Fills an RGBA8 surface's texture, through an uploaded texture and a copy, so
// that Metal row r (top-down) holds (r * 10, 200, 0, 255).
void FillRows(GfxDevice& device, TextureID surfaceTexture)
{
    std::vector<uint8_t> rows(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t* pixel = &rows[(size_t(y) * kSize + x) * 4];
            pixel[0] = uint8_t(y * 10);
            pixel[1] = 200;
            pixel[2] = 0;
            pixel[3] = 255;
        }
    const TextureID uploaded = device.AllocateTextureID();
    device.UploadTexture2D(uploaded, kTexDim2D, rows.data(), int(rows.size()), kSize, kSize, kGfxFormatRGBA8UNorm, 1, 0);
    device.CopyTexture(uploaded, surfaceTexture);
    device.DeleteTexture(uploaded);
}

// The red byte of each Metal row of the surface's texture, read as RGBA8.
std::vector<int> MetalRowReds(GfxDevice& device, RenderSurfaceHandle surface)
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    RenderTargetSetup setup = {};
    setup.color[0] = surface;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
    EXPECT_TRUE(device.ReadPixels({0, 0, kSize, kSize}, kGfxFormatRGBA8UNorm, pixels.data()));
    std::vector<int> reds;
    for (int y = kSize - 1; y >= 0; --y)
        reds.push_back(pixels[size_t(y) * kSize * 4]);
    return reds;
}
} // namespace

TEST_P(GfxDeviceMetalRenderPassTest, ReadPixelsReadsTheRectangleBottomUpAndRefusesOneOutOfBounds)
{
    TextureID texture = 0;
    RenderSurfaceHandle color = Color(kRGBA8, 1, 0, &texture);
    FillRows(*device, texture);
    Target(color);
    // The engine's rows (0, 0) and (0, 1) are Metal's last two rows, bottom one first.
    std::vector<uint8_t> pixels(2 * 2 * 4, 0xEE);
    ASSERT_TRUE(device->ReadPixels({0, 0, 2, 2}, kGfxFormatRGBA8UNorm, pixels.data()));
    EXPECT_EQ(pixels[0], 70);
    EXPECT_EQ(pixels[2 * 4], 60);
    EXPECT_EQ(pixels[1], 200);

    LogCapture log("Reading pixels out of bounds of the current active render texture");
    std::vector<uint8_t> untouched(2 * 2 * 4, 0xEE);
    EXPECT_FALSE(device->ReadPixels({kSize - 1, 0, 2, 2}, kGfxFormatRGBA8UNorm, untouched.data()));
    EXPECT_EQ(log.GetEntries().size(), 1u);
    EXPECT_EQ(untouched, std::vector<uint8_t>(2 * 2 * 4, 0xEE));
}

// A back buffer whose drawable is only drawn into (the restricted back buffer) refuses reads and grabs with the
// message that names the setting, and leaves the destination as it was.
TEST_P(GfxDeviceMetalRenderPassTest, ARestrictedBackBufferRefusesReadsAndGrabs)
{
    platform.framebufferOnly = true;
    device->BeginFrame();
    device->EndFrame();
    device->PresentFrameImpl();
    device->BeginFrame();
    Target(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
    Clear(kGreen);
    {
        LogCapture log("Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in "
                       "PlayerSettings.");
        std::vector<uint8_t> untouched(2 * 2 * 4, 0xEE);
        EXPECT_FALSE(device->ReadPixels({0, 0, 2, 2}, kGfxFormatRGBA8UNorm, untouched.data()));
        EXPECT_EQ(untouched, std::vector<uint8_t>(2 * 2 * 4, 0xEE));
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
    {
        LogCapture log("Metal: Cannot grab pixels into RenderTexture from restricted buffer.");
        device->GrabIntoRenderTexture(Color(kRGBA8), nullptr, {0, 0, 2, 2});
        // A render thread grabs on its own time.
        device->FinishCommands();
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
    platform.framebufferOnly = false;
}

TEST_P(GfxDeviceMetalRenderPassTest, GrabCopiesTheRectangleTopRowFirstInEachPath)
{
    constexpr int kHalf = 2;
    TextureID texture = 0;
    RenderSurfaceHandle source = Color(kRGBA8, 1, 0, &texture);
    FillRows(*device, texture);
    struct Case
    {
        const char* path;
        int destinationFormat;
        RectInt rect;
        std::vector<int> firstReds;
    };
    const Case cases[] = {
        // Same format: a blit copy of engine rows 0 and 1, which are Metal rows 7 and 6, to the top.
        {"copy", kRGBA8, {0, 0, 4, 2}, {60, 70}},
        // Another format, the whole target: drawn.
        {"draw", kHalf, {0, 0, kSize, kSize}, {0, 10, 20, 30, 40, 50, 60, 70}},
        // Another format, part of the target: through memory.
        {"memory", kHalf, {0, 1, 4, 3}, {40, 50, 60}},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceHandle destination = Color(c.destinationFormat);
        Target(destination);
        Clear(kBlue, kGfxClearColor);
        Target(source);
        device->GrabIntoRenderTexture(destination, nullptr, c.rect);
        const std::vector<int> reds = MetalRowReds(*device, destination);
        for (size_t row = 0; row < c.firstReds.size(); ++row)
            EXPECT_NEAR(reds[row], c.firstReds[row], 1) << c.path << " row " << row;
        if (c.firstReds.size() < size_t(kSize))
        {
            EXPECT_EQ(reds[c.firstReds.size()], 0) << c.path << ": rows below the grab keep the clear";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThreadingModes, GfxDeviceMetalRenderPassTest,
                         ::testing::Values(GfxDeviceStartInfo{4, true, true, true, 4},
                                           GfxDeviceStartInfo{4, false, true, true, 4},
                                           GfxDeviceStartInfo{4, true, true, false, 4}));
