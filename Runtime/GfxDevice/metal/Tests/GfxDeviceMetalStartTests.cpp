/*
 * Starts the Metal device once per threading mode, presents six frames through it and checks the
 * frame counters before destroying it for the next mode.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatformService.h"
#include "Tests/Support/LogCapture.h"

// The device start of the rendering API Metal (4): the recording client in
// front of the Metal device, with and without the render thread, and the
// device called directly.
TEST(GfxDeviceMetalStart, RunsFramesDirectlyAndUnderTheRecordingClient)
{
    struct Case
    {
        const char* name;
        GfxDeviceStartInfo info;
        GfxThreadingMode mode;
    };
    // The second and fourth values of the start info pick the mode. With the fourth false the
    // device is direct, even though the second is true.
    const Case cases[] = {
        {"render thread", {4, true, true, true, 4}, kGfxThreadingModeThreaded},
        {"client without thread", {4, false, true, true, 4}, kGfxThreadingModeNonThreadedClient},
        {"direct", {4, true, true, false, 4}, kGfxThreadingModeDirect},
    };
    RegisterGfxDeviceMetal();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log("Initializing Metal device caps");
        GfxDevice* device = InitializeGfxDevice(c.info);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(GetGfxThreadingMode(), c.mode);
        ASSERT_TRUE(IsRealGfxDeviceCreated());
        EXPECT_EQ(GetRealGfxDevice().GetRenderer(), kGfxRendererMetal);
        for (int frame = 0; frame < 6; ++frame)
        {
            device->BeginFrame();
            device->EndFrame();
            device->PresentFrameImpl();
        }
        // Waits for the outstanding work; without it the completed count could still lag behind.
        device->FinishCommands();
        // Six presents take the current number from 1 to 7, with frame 6 the last completed. Each
        // case expects the same numbers, so the counters start afresh with each device.
        EXPECT_EQ(GetMetalCurrentFrameNumber(), 7u);
        EXPECT_EQ(GetMetalCompletedFrameNumber(), 6u);
        DestroyGfxDevice();
        EXPECT_FALSE(IsRealGfxDeviceCreated());
        EXPECT_EQ(log.GetEntries().size(), 1u);
    }
    // Clears the factory registration, so that it does not outlive this test.
    RegisterRealGfxDeviceFactory(kGfxRendererMetal, nullptr);
}
