#pragma once

// Facts about the running process and the machine.
namespace PlatformHost
{
// Number of processors, read once and cached.
int GetProcessorCount();
// True while a debugger (a tracer) is attached to the process.
bool IsDebuggerAttached();
}
