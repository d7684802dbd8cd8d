// The director module: the director manager made at start-up, and the
// answers of the playable-handle internal calls while it lives.

#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/PlayableHandleCalls.h"

namespace
{
Playable* PlayableOf(const PlayableHandle& handle)
{
    return HPlayable{static_cast<HandleSlot*>(handle.node), handle.version}.Resolve();
}

bool IsValidPlayable(const PlayableHandle& handle)
{
    return PlayableOf(handle) != nullptr;
}

ScriptingObjectPtr PlayableTypeOf(const PlayableHandle& handle)
{
    Playable* playable = PlayableOf(handle);
    ScriptingClassPtr klass = playable != nullptr ? playable->GetManagedType() : nullptr;
    return klass != nullptr ? ScriptingClassGetSystemType(klass) : nullptr;
}

const PlayableHandleCalls kDirectorHandleCalls = {&IsValidPlayable, &PlayableTypeOf};

void DirectorModuleInitialize()
{
    GetDirectorManager();
}

void DirectorModuleCleanup() {}

void DirectorModuleBindings() {}
}

void InstallPlayableHandleCalls(bool install)
{
    if (install)
        SetPlayableHandleCalls(&kDirectorHandleCalls);
    else if (GetPlayableHandleCalls() == &kDirectorHandleCalls)
        SetPlayableHandleCalls(nullptr);
}

void RegisterModule_Director()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&DirectorModuleInitialize);
    callbacks.bindings.Register(&DirectorModuleBindings);
    callbacks.cleanup.Register(&DirectorModuleCleanup);
}
