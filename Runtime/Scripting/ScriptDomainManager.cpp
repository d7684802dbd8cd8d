#include "Runtime/Scripting/ScriptDomainManager.h"

#include <cstring>

#include "Platform/Orrery/Object.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Logging/LogOutput.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Objects/ClassTypeRegistry.h"
#include "Runtime/Objects/ManagedSceneEventService.h"
#include "Runtime/Objects/ManagerSlots.h"
#include "Runtime/Objects/RuntimeSceneManager.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptingBridge.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Runtime/Serialization/PPtr.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/PathNameUtility.h"

template<>
struct TransferTypeName<ScriptAssetReference>
{
    static const char* Get() { return "PPtr<ScriptAsset>"; }
};

template<>
struct SerializeTraits<ScriptAssetReference>
{
    static constexpr uint64_t kMinimumStoredSize = 12;

    static void Transfer(ScriptAssetReference& data, StreamWriteTransfer& transfer)
    {
        TransferPPtrStreamWrite(data.instanceID, transfer);
    }
    static void Transfer(ScriptAssetReference& data, StreamReadTransfer& transfer)
    {
        TransferPPtrStreamRead(data.instanceID, transfer);
    }
    static void Transfer(ScriptAssetReference& data, TypeTreeBuildTransfer& transfer)
    {
        TransferPPtrTypeTree(data.instanceID, transfer);
    }
    static void Transfer(ScriptAssetReference& data, ConvertingReadTransfer& transfer)
    {
        TransferPPtrConvertingRead(data.instanceID, transfer);
    }
    static void Transfer(ScriptAssetReference& data, PPtrRemapTransfer& transfer)
    {
        transfer.TransferInstanceID(data.instanceID);
    }
};

template<typename TransferFunction>
void ScriptAssetSet::Transfer(TransferFunction& transfer)
{
    transfer.TransferSTLStyleArray(entries);
    if constexpr (TransferFunction::IsReading())
        Normalize();
}

constinit ClassTypeRecord ScriptDomainManager::s_ClassTypeRecord{.base = &GlobalGameManager::s_ClassTypeRecord,
                                                                 .factory = &ObjectFactory<ScriptDomainManager>,
                                                                 .className = "ScriptDomainManager",
                                                                 .module = "Core",
                                                                 .persistentTypeID = 116,
                                                                 .size = sizeof(ScriptDomainManager)};

void RegisterClass_ScriptDomainManager(ClassTypeRegistry& registry)
{
    registry.RegisterClass({&ScriptDomainManager::s_ClassTypeRecord});
}

namespace
{
constexpr const char* kCoreLibraryAssemblyName = "mscorlib.dll";

// The layers below reach the domain's lookups, class tables and wrappers
// through the bridge's calls, there for as long as the runtime is set up.
RegisterRuntimeInitializeAndCleanup s_ScriptingBridgeInstallation([](void*) { InstallScriptingBridge(); },
                                                                  [](void*) { RemoveScriptingBridge(); });

// The scene events of the managed SceneManager (a scene passes as its handle); an exception is logged.
void InvokeSceneEvent(ScriptingMethodPtr method, int32_t first, int32_t second, bool hasSecond)
{
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.AddInt(first);
    if (hasSecond)
        invocation.AddInt(second);
    invocation.Invoke();
}

// The managed scene manager's events.
class ManagedSceneEvents final : public ManagedSceneEventService
{
public:
    void SceneLoaded(int32_t handle, int32_t loadMode) override
    {
        InvokeSceneEvent(GetCoreScriptingClasses()->sceneManagerInternalSceneLoaded, handle, loadMode, true);
    }
    void SceneUnloaded(int32_t handle) override
    {
        InvokeSceneEvent(GetCoreScriptingClasses()->sceneManagerInternalSceneUnloaded, handle, 0, false);
    }
    void ActiveSceneChanged(int32_t previousHandle, int32_t newHandle) override
    {
        InvokeSceneEvent(GetCoreScriptingClasses()->sceneManagerInternalActiveSceneChanged, previousHandle, newHandle,
                         true);
    }
};

ManagedSceneEvents s_ManagedSceneEvents;

// A static method without arguments; an exception is logged and start-up goes on.
void InvokeStartupMethod(ScriptingMethodPtr method)
{
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}
}

ScriptDomainManager::ScriptDomainManager(MemLabelId label, ObjectCreationMode mode) : ScriptingManager(label, mode) {}

void ScriptDomainManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    ScriptingManager::AwakeAfterLoad(mode);
    LoadAssemblies();
    SetupCommonClasses();
    BuildScriptingClassTables();
    SetStackTraceProvider(&LogStackTraceProvider);
    InstallManagedSerializationService(true);
    SetupManagedSerialization();
    ServiceRegistry::Install<ManagedSceneEventService>(s_ManagedSceneEvents);
    GlobalCallbacks::Get().scriptingRuntimeSetUp.Invoke();
}

void ScriptDomainManager::CleanupBeforeDestroy()
{
    // Live wrappers hand back what they hold while the native side still stands.
    ScriptingGCFinalizeAllObjects();
    SetStackTraceProvider(nullptr);
    InstallManagedSerializationService(false);
    ServiceRegistry::Uninstall<ManagedSceneEventService>(s_ManagedSceneEvents);
    // The domain's classes go away: no cached lookup may outlive them, and no finaliser runs after this.
    GlobalCallbacks::Get().managedMethodCachesCleared.Invoke();
    FreeCoroutinesHeldOnlyByManagedObjects();
    ClearCommonClasses();
    m_ManagedClassByEngineClass.clear();
    m_EngineTypeByManagedClass.clear();
    Object::NoteFindableObjectsChanged();
    m_AssemblyNameMap.clear();
    ScriptingManager::CleanupBeforeDestroy();
}

void ScriptDomainManager::LoadAssemblies()
{
    m_AssemblyImages.resize_fill(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        const core::string& name = m_AssemblyNames[i];
        m_AssemblyImages[i] = nullptr;
        if (name.empty())
            continue;
        // Assemblies open into the current domain, which exists from the first ask on.
        orrery_api_current_domain();
        OrreryAssembly* assembly = orrery_api_open_assembly(name.c_str());
        ScriptingImagePtr image = orrery_api_image_of_assembly(assembly);
        m_AssemblyImages[i] = image;
        if (image == nullptr)
            continue;
        const int32_t index = static_cast<int32_t>(i);
        m_AssemblyNameMap.emplace(name, index);
        m_AssemblyNameMap.emplace(DeletePathNameExtension(GetLastPathNameComponent(name)), index);
    }

    // Looked up directly: the class tables are built once, by the next step.
    ScriptingClassPtr initializer = FindClass("FenraEngine.dll", "FenraEngine", "ClassLibraryInitializer");
    InvokeStartupMethod(ScriptingClassGetMethodByName(initializer, "Init"));
    ScriptingClassPtr context = FindClass("FenraEngine.dll", "FenraEngine", "FenraSynchronizationContext");
    InvokeStartupMethod(ScriptingClassGetMethodByName(context, "InitializeSynchronizationContext"));
    ScriptingClassPtr handler = FindClass("FenraEngine.dll", "FenraEngine", "UnhandledExceptionHandler");
    InvokeStartupMethod(ScriptingClassGetMethodByName(handler, "RegisterUECatcher"));
}

void ScriptDomainManager::SetupCommonClasses()
{
    InvokeScriptingClassCacheBuildCallbacks();
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->object;
    FindCommonScriptingClasses(orrery_api_corlib_image(),
                               engineObject != nullptr ? orrery_api_image_of_class(engineObject) : nullptr, m_CommonClasses);

    if (ScriptingMethodPtr setProjectFolder = GetCoreScriptingClasses()->stackTraceUtilitySetProjectFolder)
    {
        core::string folder = GetCurrentDirectory();
        if (!folder.empty())
            folder += "/";
        ScriptingInvocation invocation(setProjectFolder);
        invocation.AddObject(ScriptingStringNew(folder.c_str()));
        invocation.Invoke();
    }
}

void ScriptDomainManager::ClearCommonClasses()
{
    InvokeScriptingClassCacheClearCallbacks();
    m_CommonClasses = CommonScriptingClasses{};
}

ScriptingClassPtr ScriptDomainManager::FindClass(const char* assemblyName, const char* namespaceName,
                                                 const char* className) const
{
    if (assemblyName == nullptr)
        return nullptr;
    if (std::strcmp(assemblyName, kCoreLibraryAssemblyName) == 0)
        return orrery_api_find_class(orrery_api_corlib_image(), namespaceName, className);
    auto found = m_AssemblyNameMap.find(std::string_view(assemblyName));
    if (found == m_AssemblyNameMap.end())
        return nullptr;
    const size_t index = static_cast<size_t>(found->second);
    if (ScriptingClassPtr klass = orrery_api_find_class(GetAssemblyImage(index), namespaceName, className))
        return klass;
    if (index != 0)
        return nullptr;
    // The engine's classes asked for under the first assembly's name live in the module assemblies after it.
    for (size_t later = 1; later < m_AssemblyImages.size(); ++later)
    {
        if (ScriptingClassPtr klass = orrery_api_find_class(m_AssemblyImages[later], namespaceName, className))
            return klass;
    }
    return nullptr;
}

uint32_t ScriptDomainManager::GetAssemblyIndexFromImage(ScriptingImagePtr image) const
{
    if (image == nullptr)
        return kNoAssemblyIndex;
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return static_cast<uint32_t>(i);
    }
    return kNoAssemblyIndex;
}

template<typename TransferFunction>
void ScriptDomainManager::TransferFields(TransferFunction& transfer)
{
    transfer.Transfer(m_Scripts, "m_Scripts");
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames", kAlignBytesFlag);
    transfer.Transfer(m_AssemblyTypes, "m_AssemblyTypes", kAlignBytesFlag);
}

void ScriptDomainManager::TransferStreamWrite(StreamWriteTransfer& transfer)
{
    ScriptingManager::TransferStreamWrite(transfer);
    TransferFields(transfer);
}

void ScriptDomainManager::TransferStreamRead(StreamReadTransfer& transfer)
{
    ScriptingManager::TransferStreamRead(transfer);
    TransferFields(transfer);
}

void ScriptDomainManager::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    ScriptingManager::TransferPPtrRemap(transfer);
    transfer.Transfer(m_Scripts, "m_Scripts");
    if (transfer.IsWritingBack())
        m_Scripts.Normalize();
}

void ScriptDomainManager::TransferTypeTree(TypeTreeBuildTransfer& transfer)
{
    ScriptingManager::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void ScriptDomainManager::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    ScriptingManager::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

ScriptDomainManager* GetScriptDomainManagerPtr()
{
    return static_cast<ScriptDomainManager*>(GetGameManagerAt(kScriptDomainManagerSlot));
}

ScriptDomainManager& GetScriptDomainManager()
{
    return *GetScriptDomainManagerPtr();
}

ScriptingClassPtr FindScriptingClassInAssembly(const char* assemblyName, const char* namespaceName, const char* className)
{
    ScriptDomainManager* manager = GetScriptDomainManagerPtr();
    return manager != nullptr ? manager->FindClass(assemblyName, namespaceName, className) : nullptr;
}
