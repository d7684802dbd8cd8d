#pragma once

// The immediate-mode GUI module's interface (GetIIMGUI,
// Runtime/Objects/ModuleInterfaces.h), present while the module is loaded.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct BehaviourListNode;
struct ObjectGUIState;

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // The managed style class (FenraEngine.GUIStyle) of the current domain, or null.
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;

    // What script behaviours ask of the module (nothing done by default).
    // Runs one frame's OnGUI of a behaviour for the display; true when it ran.
    virtual bool DoGUI(int32_t, int32_t, int32_t, ObjectGUIState&, ScriptingMethodPtr, int32_t)
    {
        return false;
    }
    // Adds a behaviour's node to the list the GUI pass walks.
    virtual void AddGUIScriptBehaviour(BehaviourListNode&) {}
    // The bit set of displays whose GUI pass calls behaviours of the script class.
    virtual int32_t GetGUIDisplayMask(ScriptingClassPtr) { return 1; }
};
