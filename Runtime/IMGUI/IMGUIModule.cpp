/*
 * Ties the immediate-mode GUI to the engine's callbacks and runs one behaviour's OnGUI against one
 * display's GUIState. Registration only stores callbacks; Initialize then sets up the interface,
 * the hooks, the manager and the states, and Cleanup takes them down. CallOnGUI wraps the managed
 * call in layers: clip state, control id list, then the managed begin, closed in reverse order
 * when the call returns normally. The shared state's suspended flag, switched by two global
 * callbacks, stops CallOnGUI before it touches any of these.
 */
#include "Runtime/IMGUI/IMGUIModule.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace
{
IMGUIModule* s_Module = nullptr;

void SuspendGUI()
{
    // While the flag is set, CallOnGUI returns false before it looks up the behaviour, so no OnGUI
    // runs through it.
    if (GUISharedState* shared = GetGUISharedState())
        shared->suspended = true;
}

void ResumeGUI()
{
    if (GUISharedState* shared = GetGUISharedState())
        shared->suspended = false;
}

void NoBindings() {}
}

bool IMGUIModule::CallOnGUI(int32_t displayIndex, IDList& ids, int32_t layoutType, int32_t skinMode,
                            ScriptingMethodPtr onGUI, int32_t instanceID)
{
    GUISharedState* shared = GetGUISharedState();
    if (shared == nullptr || shared->suspended)
        return false;
    // The id must belong to a ScriptBehaviour, because static_cast checks nothing. An id without a
    // live object gives null, and the call then returns false with no event state changed.
    auto* behaviour = static_cast<ScriptBehaviour*>(Object::FindLiveObject(instanceID));
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    GUIState* state = GetGUIStateOfDisplay(displayIndex);
    if (instance == nullptr || state == nullptr)
        return false;
    InputEvent& event = state->Event();
    state->clipState.BeginOnGUI(event);
    state->BeginOnGUI(&ids);
    InvokeBeginGUI(skinMode, instanceID, layoutType);
    ScriptingInvocation invocation(instance, onGUI);
    // The exception comes back to this method instead of being logged at once, because the managed
    // side may still claim it below.
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
    {
        const bool handled = InvokeEndGUIFromException(exception);
        // A throw can leave clips pushed. Clear drops them, whereas EndOnGUI would report them as
        // unbalanced.
        state->clipState.Clear();
        state->EndOnGUI();
        // A handled exception falls through to the last return, so an event used before the throw
        // still counts as used. An unhandled one is logged against the behaviour and gives false.
        if (!handled)
        {
            LogScriptingException(exception, instanceID);
            return false;
        }
    }
    else
    {
        InvokeEndGUI(layoutType);
        state->EndOnGUI();
        state->clipState.EndOnGUI(state->Event());
    }
    return state->Event().type == kInputEventUsed;
}

void IMGUIModule::AddGUIBehaviour(BehaviourListNode& node)
{
    if (GUIManager* manager = GetGUIManager())
        manager->AddGUIBehaviour(node);
}

ScriptingClassPtr IMGUIModule::GetGUIStyleClass()
{
    IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    return classes != nullptr ? classes->guiStyle : nullptr;
}

int32_t IMGUIModule::GetGUITargetDisplays(ScriptingClassPtr scriptClass)
{
    IMGUIScriptingClasses* classes = GetIMGUIScriptingClasses();
    // 1 is the fallback throughout: for a null class, for a missing managed method, and below when
    // the method throws.
    if (scriptClass == nullptr || classes == nullptr || classes->getGUITargetAttrValue == nullptr)
        return 1;
    ScriptingInvocation invocation(classes->getGUITargetAttrValue);
    invocation.AddObject(ScriptingClassGetSystemType(scriptClass));
    invocation.AddString("OnGUI");
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    const int32_t displays = invocation.InvokeReturningInt(&exception);
    return exception != nullptr ? 1 : displays;
}

void IMGUIModule::Initialize()
{
    // A second call does nothing, so the hooks and callbacks are not registered twice.
    if (s_Module != nullptr)
        return;
    s_Module = FENRA_NEW_ALIGNED(IMGUIModule, kMemDefault, 16)();
    SetIIMGUI(s_Module);
    GetPlayerLoopCallbacks().slots[kPlayerLoopImmediateModeGuiUpdate] = &GUIManager::ProcessInputEvents;
    GetPlayerLoopCallbacks().displayImmediateModeGui = &GUIManager::RepaintDisplay;
    CreateGUIManager();
    GlobalCallbacks::Get().suspendImmediateModeGUI.Register(&SuspendGUI);
    GlobalCallbacks::Get().resumeImmediateModeGUI.Register(&ResumeGUI);
    CreateGUIStates();
}

void IMGUIModule::Cleanup()
{
    if (s_Module == nullptr)
        return;
    // States go before the manager, the reverse of their creation in Initialize.
    DestroyGUIStates();
    DestroyGUIManager();
    ReleaseGUIResources();
    GlobalCallbacks::Get().suspendImmediateModeGUI.Unregister(&SuspendGUI);
    GlobalCallbacks::Get().resumeImmediateModeGUI.Unregister(&ResumeGUI);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // The hooks are cleared only if they still point at this module's functions, so one installed
    // later by other code stays in place.
    if (loop.slots[kPlayerLoopImmediateModeGuiUpdate] == &GUIManager::ProcessInputEvents)
        loop.slots[kPlayerLoopImmediateModeGuiUpdate] = nullptr;
    if (loop.displayImmediateModeGui == &GUIManager::RepaintDisplay)
        loop.displayImmediateModeGui = nullptr;
    FENRA_DELETE(s_Module, kMemDefault);
    s_Module = nullptr;
    SetIIMGUI(nullptr);
}

void RegisterModule_IMGUI()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&IMGUIModule::Initialize);
    callbacks.bindings.Register(&NoBindings);
    callbacks.cleanup.Register(&IMGUIModule::Cleanup);
}
