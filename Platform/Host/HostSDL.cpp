/*
 * Opens SDL2 with `dlopen` and fills one process-wide table of function pointers. Starting and
 * stopping subsystems both fetch that table first, then change SDL's counts under one mutex.
 */
#include "Platform/Host/HostSDL.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace PlatformHost
{
namespace
{
constexpr const char* kSDLLibrary = "libSDL2-2.0.so.0";

// SDL counts its subsystems' starts without a lock of its own.
std::mutex s_SubsystemsMutex;

bool LoadSDLFunctions(HostSDLFunctions& functions)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call. The handle is not
    // closed on success, since the table points into the library.
    void* library = dlopen(kSDLLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf(stderr, "Host SDL: cannot open %s: %s\n", kSDLLibrary, dlerror());
        return false;
    }
    // Keeps the first absent name for the log while the lookups go on.
    const char* missing = nullptr;
#define FENRA_HOST_SDL_LOOKUP(name) \
    functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "SDL_" #name)); \
    if (functions.name == nullptr && missing == nullptr) \
        missing = "SDL_" #name;
    FENRA_HOST_SDL_FUNCTIONS(FENRA_HOST_SDL_LOOKUP)
    FENRA_HOST_SDL_LOOKUP(GetWindowWMInfo)
#undef FENRA_HOST_SDL_LOOKUP
    if (missing != nullptr)
    {
        std::fprintf(stderr, "Host SDL: %s lacks %s\n", kSDLLibrary, missing);
        return false;
    }
    return true;
}
}

const HostSDLFunctions* GetHostSDL()
{
    static HostSDLFunctions functions;
    // A failed load is remembered too, so later calls return null without another try.
    static const bool loaded = LoadSDLFunctions(functions);
    return loaded ? &functions : nullptr;
}

bool StartHostSDLSubsystems(uint32_t subsystems)
{
    const HostSDLFunctions* sdl = GetHostSDL();
    if (sdl == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(s_SubsystemsMutex);
    // A refused start leaves SDL's counts as they were.
    return sdl->InitSubSystem(subsystems) == 0;
}

void StopHostSDLSubsystems(uint32_t subsystems)
{
    const HostSDLFunctions* sdl = GetHostSDL();
    if (sdl == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_SubsystemsMutex);
    sdl->QuitSubSystem(subsystems);
    // WasInit(0) answers the mask of all running subsystems.
    if (sdl->WasInit(0) == 0)
        sdl->Quit();
}
}
