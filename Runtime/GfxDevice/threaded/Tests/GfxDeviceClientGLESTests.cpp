// The OpenGL ES device on llvmpipe behind a threaded client.

#include <gtest/gtest.h>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tests/Support/LogCapture.h"

TEST(GfxDeviceClient, TheGLESDeviceOnTheRenderThreadRunsFramesWithoutGLErrors)
{
    const char* arguments[] = {"FenraTests", "-gles-on-render-thread"};
    ParseCommandLine(2, arguments);
    GfxThreadingMode mode = AdjustThreadingModeForRenderer(kGfxThreadingModeThreaded, kGfxRendererOpenGLES3x);
    EXPECT_EQ(kGfxThreadingModeThreaded, mode);
    RegisterGfxDeviceGLES();

    LogCapture log;
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, mode));
    ASSERT_NE(nullptr, client);
    ASSERT_TRUE(client->GetWorker()->HasThread());
    auto* real = static_cast<GfxDeviceGLES*>(client->GetRealDevice());
    const float color[4] = {0.2f, 0.4f, 0.6f, 1};
    for (int frame = 0; frame < 3; ++frame)
    {
        client->BeginFrame();
        client->SetViewport({0, 0, 16, 16});
        client->SetScissorRect({2, 2, 8, 8});
        client->Clear(kGfxClearAll, color, 1.0f, 0);
        client->DisableScissor();
        client->EndFrame();
        client->PresentFrameImpl();
    }
    client->FinishCommands();

    // GL errors are read on the thread the context is current on.
    client->AcquireThreadOwnership();
    EXPECT_TRUE(real->GetApi().CheckError("after the frames", __FILE__, __LINE__));
    client->ReleaseThreadOwnership();
    FENRA_DELETE(client, kMemGfxDevice);
    SetGfxDevice(nullptr);
    EXPECT_FALSE(IsRealGfxDeviceCreated());
    for (const LogCapture::Entry& entry : log.GetEntries())
        EXPECT_NE(kLogTypeError, entry.logType) << entry.message;

    for (GfxDeviceRenderer renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore})
        RegisterRealGfxDeviceFactory(renderer, nullptr);
    ParseCommandLine(1, arguments);
}
