#pragma once

// The immediate-mode GUI module's interface (GetIIMGUI,
// Runtime/Objects/ModuleInterfaces.h), present while the module is loaded.

#include "Runtime/Scripting/ScriptingTypes.h"

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // The managed style class (FenraEngine.GUIStyle) of the current domain, or null.
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;
};
