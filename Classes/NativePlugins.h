#pragma once

// Native plug-ins: shared libraries in the bundle's "Plugins" folder, loaded
// with the engine and handed the plug-in interface registry. A plug-in
// exports "FenraPluginLoad" (given the registry) and may export
// "FenraPluginUnload" (called before the library is closed). Main thread.

#include "Runtime/Core/Containers/String.h"

inline constexpr const char* kNativePluginFolder = "Plugins";
inline constexpr const char* kNativePluginLoadEntry = "FenraPluginLoad";
inline constexpr const char* kNativePluginUnloadEntry = "FenraPluginUnload";

// Loads every "*.so" of the folder in name order. A library that cannot be
// opened, or has no load entry, is named in an error and left out; a missing
// folder loads nothing. Answers how many plug-ins were loaded.
int LoadNativePlugins(const core::string& folder);
// Unloads the plug-ins, the last loaded first.
void UnloadNativePlugins();
int GetLoadedNativePluginCount();
