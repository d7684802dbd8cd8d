#include "Runtime/Scripting/ScriptingBridge.h"

#include "Runtime/Scripting/Backend/ScriptingBridgeCalls.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptClassCache.h"
#include "Runtime/Scripting/ScriptDomainManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMessages.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
ScriptingClassPtr FindClassInDomainAssembly(const char* assemblyName, const char* namespaceName, const char* className)
{
    return FindScriptingClassInAssembly(assemblyName, namespaceName, className);
}

bool IsDomainAssemblyImage(ScriptingImagePtr image)
{
    ScriptDomainManager* manager = GetScriptDomainManagerPtr();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) != ScriptDomainManager::kNoAssemblyIndex;
}

const CommonScriptingClasses* DomainCommonClasses()
{
    ScriptDomainManager* manager = GetScriptDomainManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

const CoreScriptingClasses* CoreModuleClasses()
{
    return GetCoreScriptingClasses();
}

ScriptingClassPtr ScriptCacheClass(ScriptClassCache* cache)
{
    return cache->klass;
}

std::atomic<SerializationCommandCache*>* ScriptCacheSerializationCommands(ScriptClassCache* cache)
{
    return &cache->serializationCommands;
}

constexpr ScriptingBridgeCalls kScriptingBridgeCalls{
    &FindClassInDomainAssembly,
    &IsDomainAssemblyImage,
    &LogScriptingExceptionWithManagedTrace,
    &DomainCommonClasses,
    &CoreModuleClasses,
    &GetManagedClassOfNativeType,
    &ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion,
    &ManagedAttributeManager::GetRequiredComponents,
    &ScriptCacheClass,
    &ScriptCacheSerializationCommands,
    &GetOrCreateScriptingObject,
};
}

void InstallScriptingBridge()
{
    InstallScriptingBridgeCalls(&kScriptingBridgeCalls);
}

void RemoveScriptingBridge()
{
    InstallScriptingBridgeCalls(nullptr);
}
