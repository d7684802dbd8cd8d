/*
 * Loads the shared libraries of one folder and hands each the engine's interface registry through
 * its exported load entry. The handle list is the only state: loading appends to it, and unloading
 * takes handles from its back until it is empty. Nothing locks the list, so loading, unloading and
 * counting must not overlap.
 */
#include "Classes/NativePlugins.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/FenraConnect/VRDeviceRegistration.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"

namespace
{
using PluginLoadEntry = void (*)(const PluginInterfaceRegistry* registry);
using PluginUnloadEntry = void (*)();

// Handles of the loaded plug-ins, in load order.
std::vector<void*> s_Plugins;

std::vector<std::string> PluginFiles(const core::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    // The error_code forms report failure instead of throwing: a folder that cannot be opened
    // yields an empty list, and an error during the walk ends it with the files found so far.
    for (std::filesystem::directory_iterator it(folder.c_str(), error), end; !error && it != end; it.increment(error))
    {
        if (it->path().extension() == ".so" && it->is_regular_file(error))
            files.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes the load order repeatable. The comparison is
    // by character, so "a10.so" loads before "a2.so".
    std::sort(files.begin(), files.end());
    return files;
}
}

int LoadNativePlugins(const core::string& folder)
{
    PublishVRDeviceRegistration();
    int loaded = 0;
    for (const std::string& file : PluginFiles(folder))
    {
        // RTLD_NOW resolves function references here, so a missing one fails this load instead of
        // a later call.
        void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            const char* reason = dlerror();
            ErrorString(core::string("Native plug-in could not be loaded: ") + (reason != nullptr ? reason : file.c_str()));
            continue;
        }
        auto load = reinterpret_cast<PluginLoadEntry>(dlsym(library, kNativePluginLoadEntry));
        if (load == nullptr)
        {
            ErrorString(core::string("Native plug-in ") + file.c_str() + " has no " + kNativePluginLoadEntry + " entry");
            dlclose(library);
            continue;
        }
        // Listed before its load entry runs, so a plug-in already counts itself during that call.
        s_Plugins.push_back(library);
        load(&GetPluginInterfaceRegistry());
        ++loaded;
    }
    return loaded;
}

void UnloadNativePlugins()
{
    while (!s_Plugins.empty())
    {
        void* library = s_Plugins.back();
        s_Plugins.pop_back();
        if (auto unload = reinterpret_cast<PluginUnloadEntry>(dlsym(library, kNativePluginUnloadEntry)))
            unload();
        dlclose(library);
    }
}

int GetLoadedNativePluginCount()
{
    return static_cast<int>(s_Plugins.size());
}
