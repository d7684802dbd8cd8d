// Program entry of the player: the platform layer's set-up, the runtime, then
// the host's application loop with the application controller as delegate.
// Headless runs end by themselves with "-frames N"; with a display the views
// get windows; "-h" or "--help" lists the arguments and starts nothing;
// "-capture-frames DIR" writes each presented frame into DIR; "-device-model
// MODEL" reports that hardware model in place of the host's; "-input-script
// FILE" plays the touches, keys and controller changes of the file's script.
#include <csignal>
#include <cstdio>
#include <string>

#include "Classes/FenraAppController.h"
#include "Classes/FrameCapture.h"
#include "Classes/InputScript.h"
#include "Classes/PlatformDeviceQueries.h"
#include "Classes/PlatformStartup.h"
#include "Classes/PlayerArguments.h"
#include "Classes/UI/FenraView.h"
#include "Platform/Host/ApplicationLoop.h"
#include "Platform/Host/HostFacts.h"
#include "Platform/Host/HostWindow.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

namespace
{
InputScript s_InputScript;

void FeedInputScript(long pass)
{
    s_InputScript.FeedFrame(static_cast<int>(pass), GetMainFenraView());
}
}

int main(int argc, char** argv)
{
    if (IsPlayerHelpRequested(argc, argv))
    {
        std::fputs(GetPlayerUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    std::string captureFolder;
    if (!PlatformHost::CaptureFramesFolderFromArguments(argc, argv, captureFolder) ||
        !PlatformHost::DeviceModelFromArguments(argc, argv) || !s_InputScript.ReadFromArguments(argc, argv))
        return PlatformHost::kBadArgumentsStatus;
    // The first reading fixes the start of the engine's time.
    GetTimeSinceStartup();
    SetUpPlatformLayer();
    RegisterGfxDeviceGLES();
    RegisterGfxDeviceMetal();
    InitEngineRuntime(argc, argv);
    ReportUnknownPlayerArguments(argc, argv);
    SetPlatformFeatureFlags();
    std::signal(SIGPIPE, SIG_IGN);
    StartFrameCapture(captureFolder);

    // With a display (and without "-batchmode") the views get windows and frames follow the clock.
    if (PlatformHost::StartHostWindowing(argc, argv))
        PlatformHost::SetHeadless(false);
    FenraAppController controller;
    PlatformHost::SetFrameLimit(0, &RaiseInputQuitRequest);
    if (!s_InputScript.Events().empty())
        PlatformHost::SetLoopPassHandler(&FeedInputScript);
    return PlatformHost::RunApplicationLoop(argc, argv, controller);
}
