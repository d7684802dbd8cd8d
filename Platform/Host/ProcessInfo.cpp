/*
 * Asks the kernel and the dynamic loader about this process; the processor count is kept after the
 * first call, while the other answers are read afresh.
 */
#include "Platform/Host/ProcessInfo.h"

#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <unistd.h>

namespace PlatformHost
{
int GetProcessorCount()
{
    // The processors this process may run on (its affinity mask), which can
    // be fewer than those online.
    static const int count = [] {
        cpu_set_t usable;
        CPU_ZERO(&usable);
        if (sched_getaffinity(0, sizeof(usable), &usable) == 0 && CPU_COUNT(&usable) > 0)
            return CPU_COUNT(&usable);
        // Reached when the mask cannot be read, for instance because the kernel's is larger than
        // cpu_set_t.
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online > 0 ? static_cast<int>(online) : 1;
    }();
    return count;
}

bool IsDebuggerAttached()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            // The field holds the tracer's process id, 0 when there is none; atoi skips the tab
            // before it.
            attached = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

std::string GetExecutablePath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    // readlink writes no terminator, so the length bounds the string.
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

namespace
{
int AddImagePath(dl_phdr_info* info, size_t, void* paths)
{
    // The program itself is listed first with an empty name.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
        static_cast<std::vector<std::string>*>(paths)->emplace_back(info->dlpi_name);
    // A value other than 0 would end the walk.
    return 0;
}
}

std::vector<std::string> GetLoadedImagePaths()
{
    std::vector<std::string> paths;
    dl_iterate_phdr(&AddImagePath, &paths);
    const std::string executable = GetExecutablePath();
    // Covers a loader that lists the program by its path after all.
    std::erase(paths, executable);
    return paths;
}
}
