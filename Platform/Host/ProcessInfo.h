#pragma once

// Facts about the running process and the machine.
#include <string>
#include <vector>

namespace PlatformHost
{
// Number of processors, read once and cached.
int GetProcessorCount();
// True while a debugger (a tracer) is attached to the process.
bool IsDebuggerAttached();
// The running program's file ("/proc/self/exe" resolved); empty when unknown.
std::string GetExecutablePath();
// The file of every shared object loaded in the process, in load order; the
// program itself and objects without a file (the vDSO) are left out.
std::vector<std::string> GetLoadedImagePaths();
}
