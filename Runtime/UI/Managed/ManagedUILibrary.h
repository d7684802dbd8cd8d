#pragma once

// The engine's managed UI library, "FenraEngine.UI.dll": the UI behaviour
// base, selectable controls (button, slider, input field, dropdown) and the
// text graphic, written on the managed engine API. Made known to the managed
// runtime once per process, after the engine's assemblies.

inline constexpr const char* kManagedUILibraryFileName = "FenraEngine.UI.dll";

void RegisterManagedUILibrary();
