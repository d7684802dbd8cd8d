// Program entry of the player: the start-up in the platform layer's order,
// headless, until the quit request ends it. "-frames N" raises the quit
// request after N frames, so a run ends by itself.
#include <cstdlib>

#include "Platform/Host/PlatformFolders.h"
#include "Platform/Host/ProcessInfo.h"
#include "Platform/Host/SystemLog.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Utilities/BootConfig.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// Prepares the platform layer before the engine runs. Engine log lines go to
// the system log as well, unless a debugger shows them on the console.
void SetUpPlatformLayer()
{
    if (!PlatformHost::IsDebuggerAttached())
        SetConsoleWriterHook(&PlatformHost::LogLineToSystemLog);
    RegisterGfxDeviceGLES();
}

// The frames to run before quitting; 0 runs until something else asks to quit.
long FrameLimit()
{
    const char* frames = BootConfig::GetValue(BootConfig::GetGlobalConfig(), "frames");
    return frames != nullptr ? std::strtol(frames, nullptr, 10) : 0;
}

// A failed start tears down what it had started, then the process ends with status 1.
int FailStart(const char* reason)
{
    ConsolePrintf("   %s\n", reason);
    PlayerCleanup(true);
    CleanupRuntime();
    return 1;
}

bool QuitRequested()
{
    InputManager* input = GetInputManagerPtr();
    return input == nullptr || input->GetQuitRequest();
}
}

int main(int argc, char** argv)
{
    SetUpPlatformLayer();
    ReadBootConfigAndCommandLine(argc, argv, PlatformHost::GetBundlePath());
    InitializeRuntime();

    const core::string bundle(PlatformHost::GetBundlePath());
    if (!PlayerInitEngineNoGraphics(AppendPathName(bundle, core::string("Data")), bundle))
        return FailStart("engine intialization failed");
    // Rendering starts without a device until the graphics back ends are wired to the platform layer.
    if (!PlayerInitEngineGraphics())
        return FailStart("gfx intialization failed");
    StartFirstSceneLoad(false);

    const long frameLimit = FrameLimit();
    for (long frame = 1; !QuitRequested(); ++frame)
    {
        PlayerLoop();
        if (frameLimit > 0 && frame >= frameLimit)
            GetInputManagerPtr()->SetQuitRequest(true);
    }
    PlayerCleanup(true);
    CleanupRuntime();
    return 0;
}
