#pragma once

// The immediate-mode GUI module's interface (GetIIMGUI,
// Runtime/Objects/ModuleInterfaces.h), present while the module is loaded.
// Stand-ins in tests override what they need; the defaults do nothing.

#include <cstdint>

#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct BehaviourListNode;
struct IDList;

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;

    // Runs one behaviour's OnGUI for the current event of the display, with
    // the behaviour's control ids; true when the event ended up used.
    virtual bool CallOnGUI(int32_t displayIndex, IDList& ids, int32_t layoutType, int32_t skinMode,
                           ScriptingMethodPtr onGUI, int32_t instanceID)
    {
        (void)displayIndex, (void)ids, (void)layoutType, (void)skinMode, (void)onGUI, (void)instanceID;
        return false;
    }
    // Links a behaviour's node at the end of the list the GUI passes walk.
    virtual void AddGUIBehaviour(BehaviourListNode& node) { (void)node; }
    // The managed style class (FenraEngine.GUIStyle) of the current domain, or null.
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;
    // The bit set of displays whose GUI passes call behaviours of the script class.
    virtual int32_t GetGUITargetDisplays(ScriptingClassPtr scriptClass)
    {
        (void)scriptClass;
        return 1;
    }
};
