#include "Runtime/Misc/ProcessExit.h"

#include <cstdlib>

namespace
{
void EndProcess(int status)
{
    std::exit(status);
}

constinit ProcessExitHandler s_ExitHandler = &EndProcess;
}

void ExitProcessWithStatus(int status)
{
    s_ExitHandler(status);
}

ProcessExitHandler SetProcessExitHandler(ProcessExitHandler handler)
{
    ProcessExitHandler previous = s_ExitHandler;
    s_ExitHandler = handler != nullptr ? handler : &EndProcess;
    return previous;
}
