// Program entry of the player.
#include "Platform/Host/PlatformFolders.h"
#include "Platform/Host/ProcessInfo.h"
#include "Platform/Host/SystemLog.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Core/Version.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Misc/RuntimeSetup.h"
#include "Runtime/Utilities/BootConfig.h"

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
}

int main(int argc, char** argv)
{
    SetUpPlatformLayer();
    ReadBootConfigAndCommandLine(argc, argv, PlatformHost::GetBundlePath());
    InitializeRuntime();
    ReportLogMessage("Fenra player " FENRA_VERSION " started", 0, "", 0, kLogModeLog, 0);
    CleanupRuntime();
    return 0;
}
