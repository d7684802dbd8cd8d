// A render texture made active on the OpenGL ES device on llvmpipe, directly
// and from the render thread.

#include <gtest/gtest.h>

#include "Runtime/Graphics/RenderTexture/ImmediateDrawing.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/GfxDevice/PassApplyContext.h"
#include "Tests/Support/GfxDeviceOnLlvmpipe.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class SmallScreen : public ScreenManager
{
public:
    // A screen of 320 by 200 differs from the 64 by 32 texture, so a viewport left over from the
    // texture can't pass the last viewport check.
    int GetWidth() const override { return 320; }
    int GetHeight() const override { return 200; }
};

ScreenManager* MakeSmallScreen()
{
    // The memory label must match the one CleanupScreenManager frees with.
    return FENRA_NEW(SmallScreen, kMemManager)();
}

using RenderTextureThroughTheDevice = GfxDeviceOnLlvmpipe;

TEST_F(RenderTextureThroughTheDevice, ATextureMadeActiveIsClearedAndReadBackThenTheBackBufferTakesTheScreensViewport)
{
    LogCapture log;
    // The factory goes in first, because InitializeScreenManager makes nothing without one.
    SetScreenManagerFactory(&MakeSmallScreen);
    InitializeScreenManager();

    RenderTexture* texture = static_cast<RenderTexture*>(Object::ProduceObject(
        RenderTexture::s_ClassTypeRecord, &RenderTexture::s_ClassTypeRecord, 0, kMemTexture, kCreateObjectDefault));
    texture->AwakeAfterLoad(kAwakeAfterScriptCreation);
    texture->SetWidth(64);
    texture->SetHeight(32);
    // No Create call comes before this; making the texture active has to create its surfaces, as
    // the next assertion checks.
    RenderTexture::SetActive(texture);
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture, RenderTexture::GetActive(0));
    EXPECT_EQ((RectInt{0, 0, 64, 32}), device->GetViewport());

    PassApplyContext context;
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    ClearRenderTarget(kGfxClearColor | kGfxClearDepth, green, 1.0f, 0, context);
    uint8_t pixel[4] = {};
    // Pixel (40, 20) lies inside the 64 by 32 target, and a green of 1.0 reads back as 255 in an
    // 8-bit normalised format.
    ASSERT_TRUE(device->ReadPixels({40, 20, 1, 1}, kGfxFormatRGBA8UNorm, pixel));
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);
    EXPECT_EQ(0, pixel[2]);
    EXPECT_EQ(255, pixel[3]);

    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_TRUE(device->IsActiveRenderTargetBackBuffer());
    EXPECT_EQ((RectInt{0, 0, 320, 200}), device->GetViewport());

    // The texture is no longer bound here, and with it gone the device must count no render
    // texture bytes.
    DestroyAndFreeObject(texture);
    EXPECT_EQ(0, SyncedFrameStats().renderTextureBytes);
    CleanupScreenManager();
    SetScreenManagerFactory(nullptr);
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;
}
}  // namespace
