// The director module: the director manager made at start-up, and the
// playable-handle internal calls' PlayableHandleService while it lives.

#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/PlayableHandleService.h"

namespace
{
// The handle carries its node untyped, so the cast holds only for nodes that are HandleSlots; the
// version goes along for Resolve, and callers take a null result as an invalid handle.
Playable* PlayableOf(const PlayableHandle& handle)
{
    return HPlayable{static_cast<HandleSlot*>(handle.node), handle.version}.Resolve();
}

class DirectorHandles final : public PlayableHandleService
{
public:
    bool IsValid(const PlayableHandle& handle) override { return PlayableOf(handle) != nullptr; }

    // Null has two causes here: the handle resolves to no playable, or the playable has no managed
    // type.
    ScriptingObjectPtr GetPlayableType(const PlayableHandle& handle) override
    {
        Playable* playable = PlayableOf(handle);
        ScriptingClassPtr klass = playable != nullptr ? playable->GetManagedType() : nullptr;
        return klass != nullptr ? ScriptingClassGetSystemType(klass) : nullptr;
    }
};

// Stateless and of static storage, so the registry can refer to it for as long as it is installed;
// install and uninstall must name this same object.
DirectorHandles s_DirectorHandles;

void DirectorModuleInitialize()
{
    // Called for its effect alone: the returned reference is dropped.
    GetDirectorManager();
}

void DirectorModuleCleanup() {}

void DirectorModuleBindings() {}
}

void InstallPlayableHandleService(bool install)
{
    if (install)
        ServiceRegistry::Install<PlayableHandleService>(s_DirectorHandles);
    else
        ServiceRegistry::Uninstall<PlayableHandleService>(s_DirectorHandles);
}

// Only registers the callbacks; the manager is not requested until the initialize callback runs.
void RegisterModule_Director()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&DirectorModuleInitialize);
    callbacks.bindings.Register(&DirectorModuleBindings);
    callbacks.cleanup.Register(&DirectorModuleCleanup);
}
