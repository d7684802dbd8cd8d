/*
 * Routes exit requests through a replaceable handler; the default one runs a preparation at most
 * once per installation, then calls std::exit with the status.
 */
#include "Runtime/Misc/ProcessExit.h"

#include <atomic>
#include <cstdlib>

namespace
{
constinit std::atomic<ProcessExitPreparation> s_ExitPreparation{nullptr};

void EndProcess(int status)
{
    // Taken first: an exit requested while preparing ends the process at once.
    if (ProcessExitPreparation preparation = s_ExitPreparation.exchange(nullptr))
        preparation();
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
    // Null maps back to EndProcess, so ExitProcessWithStatus always has a handler to call.
    s_ExitHandler = handler != nullptr ? handler : &EndProcess;
    return previous;
}

void SetProcessExitPreparation(ProcessExitPreparation preparation)
{
    s_ExitPreparation.store(preparation);
}
