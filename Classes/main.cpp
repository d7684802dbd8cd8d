// Program entry of the player.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Version.h"
#include "Runtime/Misc/RuntimeSetup.h"

int main(int, char**)
{
    InitializeRuntime();
    ReportLogMessage("Fenra player " FENRA_VERSION " started", 0, "", 0, kLogModeLog, 0);
    CleanupRuntime();
    return 0;
}
