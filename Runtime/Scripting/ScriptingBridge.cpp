/*
 * Answers the bridge service's requests by forwarding them to the class lookups, the domain
 * manager, the attribute manager and the wrapper code. One object without state of its own serves
 * them, and the service registry knows it from InstallScriptingBridge until RemoveScriptingBridge.
 * Requests that go through the domain manager test for it on each call and have an answer for its
 * absence.
 */
#include "Runtime/Scripting/ScriptingBridge.h"

#include "Runtime/Scripting/Backend/ScriptingBridgeService.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
class ScriptingBridge final : public ScriptingBridgeService
{
public:
    ScriptingClassPtr FindClassInAssembly(const char* assemblyName, const char* namespaceName,
                                          const char* className) override
    {
        return FindScriptingClassInAssembly(assemblyName, namespaceName, className);
    }

    // False without a domain manager, the same answer as for an image that has no assembly index.
    bool IsDomainAssemblyImage(ScriptingImagePtr image) override
    {
        ScriptDomainManager* manager = GetScriptDomainManagerPtr();
        return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != ScriptDomainManager::kNoAssemblyIndex;
    }

    bool LogExceptionWithManagedTrace(ScriptingExceptionPtr exception, int32_t instanceID, const char* prefix,
                                      bool forwardToListeners) override
    {
        LogScriptingExceptionWithManagedTrace(exception, instanceID, prefix, forwardToListeners);
        // True in every case, also for a null exception, for which the logger writes no entry.
        return true;
    }

    // Null while there is no domain manager, so callers have to test the result.
    const CommonScriptingClasses* CommonClasses() override
    {
        ScriptDomainManager* manager = GetScriptDomainManagerPtr();
        return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    }

    const CoreScriptingClasses* CoreClasses() override { return GetCoreScriptingClasses(); }

    ScriptingClassPtr ManagedClassOfNativeType(const ClassTypeRecord& record) override
    {
        return GetManagedClassOfNativeType(record);
    }

    ScriptingClassPtr ParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) override
    {
        return ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(klass);
    }

    ScriptingArrayPtr RequiredComponents(ScriptingClassPtr klass) override
    {
        return ManagedAttributeManager::GetRequiredComponents(klass);
    }

    ScriptingClassPtr ScriptCacheClass(ScriptClassCache* cache) override { return cache->klass; }

    // Gives out the address of the atomic inside the cache, not its current value, so the caller
    // can load or exchange it; the address is good only as long as the cache lives.
    std::atomic<SerializationCommandCache*>* ScriptCacheSerializationCommands(ScriptClassCache* cache) override
    {
        return &cache->serializationCommands;
    }

    ScriptingObjectPtr GetOrCreateWrapper(Object* object) override { return GetOrCreateScriptingObject(object); }
};

// Static storage keeps the address handed to the registry valid between install and removal.
ScriptingBridge s_ScriptingBridge;
}

void InstallScriptingBridge()
{
    ServiceRegistry::Install<ScriptingBridgeService>(s_ScriptingBridge);
}

void RemoveScriptingBridge()
{
    ServiceRegistry::Uninstall<ScriptingBridgeService>(s_ScriptingBridge);
}
