// Program entry of the player: the platform layer's set-up, the runtime, then
// the host's application loop with the application controller as delegate.
// Headless runs end by themselves with "-frames N"; "-h" or "--help" lists
// the arguments and starts nothing.
#include <csignal>
#include <cstdio>

#include "Classes/FenraAppController.h"
#include "Classes/PlatformDeviceHooks.h"
#include "Classes/PlatformStartup.h"
#include "Classes/PlayerArguments.h"
#include "Platform/Host/ApplicationLoop.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/InputManager.h"

namespace
{
void RaiseQuitRequest()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetQuitRequest(true);
}
}

int main(int argc, char** argv)
{
    if (IsPlayerHelpRequested(argc, argv))
    {
        std::fputs(GetPlayerUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    // The first reading fixes the start of the engine's time.
    GetTimeSinceStartup();
    SetUpPlatformLayer();
    RegisterGfxDeviceGLES();
    InitEngineRuntime(argc, argv);
    ReportUnknownPlayerArguments(argc, argv);
    SetPlatformFeatureFlags();
    std::signal(SIGPIPE, SIG_IGN);

    FenraAppController controller;
    PlatformHost::SetFrameLimit(0, &RaiseQuitRequest);
    return PlatformHost::RunApplicationLoop(argc, argv, controller);
}
