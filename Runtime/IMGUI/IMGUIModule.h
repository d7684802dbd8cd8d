#pragma once

// The immediate-mode GUI module: registers itself with the engine, installs
// its player-loop hooks (the GUI input step and each display's repaint) and
// its interface, and runs a behaviour's OnGUI for the current event with the
// right state, clip and managed GUI set-up around it.

#include "Runtime/Objects/Modules/IMGUIModule.h"

class IMGUIModule : public IIMGUI
{
public:
    bool CallOnGUI(int32_t displayIndex, IDList& ids, int32_t layoutType, int32_t skinMode, ScriptingMethodPtr onGUI,
                   int32_t instanceID) override;
    void AddGUIBehaviour(BehaviourListNode& node) override;
    ScriptingClassPtr GetGUIStyleClass() override;
    int32_t GetGUITargetDisplays(ScriptingClassPtr scriptClass) override;

    static void Initialize();
    static void Cleanup();
};
