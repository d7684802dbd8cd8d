#pragma once

// The UI kit's managed assembly, "FenraUI.dll" (namespace FenraUI): the
// root, panels with their draw calls, widgets (atlas sprites, labels), the
// atlas and bitmap-font assets, and the hidden FenraUI.PanelRunner. Made
// known to the managed runtime once per process, after the engine's
// assemblies; a script domain that lists the file name finds its classes.

inline constexpr const char* kUIKitAssemblyFileName = "FenraUI.dll";

void RegisterUIKit();
