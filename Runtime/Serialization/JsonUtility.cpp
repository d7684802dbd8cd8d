#include "Runtime/Serialization/JsonUtility.h"

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/InternalCall.h"
#include "Platform/Orrery/Registration.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialization/JsonTransfer.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/ManagedJsonTransfers.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
struct JsonKindTable
{
    ManagedTransferKind kind;
    ProviderBuilder build;
};

constexpr JsonKindTable kJsonKindTables[] = {
    {kManagedJsonRead, &BuildJsonReadTransferTable},
    {kManagedJsonWrite, &BuildJsonWriteTransferTable},
};

void NoBindings() {}

// FenraEngine.JsonUtility: its static members call the native side by name.
class JsonUtility : public orrery::Object
{
public:
    static orrery::String* ToJson(orrery::Object* object, bool prettyPrint)
    {
        static orrery::InternalCall<orrery::String*(orrery::Object*, bool)> s_Call("FenraEngine.JsonUtility::ToJson");
        return s_Call(object, prettyPrint);
    }
    static orrery::Object* FromJson(orrery::String* json, orrery::Object* type)
    {
        static orrery::InternalCall<orrery::Object*(orrery::String*, orrery::Object*)> s_Call(
            "FenraEngine.JsonUtility::FromJson");
        return s_Call(json, type);
    }
};

const orrery::MethodDefinition kJsonUtilityMethods[] = {
    ORRERY_METHOD_NAMED("ToJson", &JsonUtility::ToJson),
    ORRERY_METHOD_NAMED("FromJson", &JsonUtility::FromJson),
};

const orrery::ClassDefinition kJsonModuleClasses[] = {
    {.namespaceName = "FenraEngine", .name = "JsonUtility", ORRERY_CLASS(JsonUtility),
     .parent = &orrery::ClassOf<orrery::Object>, .typeAttributes = orrery::kTypePublic | orrery::kTypeSealed,
     .methods = kJsonUtilityMethods},
};

const orrery::AssemblyDefinition kJsonModuleAssembly{"FenraEngine.JSONSerializeModule", kJsonModuleClasses};
}

JsonReadTransfer* CreateJsonReadTransfer(char* text, core::string& error, uint32_t flags)
{
    error.clear();
    auto* transfer = FENRA_NEW(JsonReadTransfer, kMemTempAlloc)(text, flags | kTransferObjectStateCopy, kMemDefault, true);
    if (transfer->HasParseError())
    {
        error = FormatString("JSON parse error: %s", GetJsonParseErrorMessage(transfer->GetParseError()));
        DestroyJsonReadTransfer(transfer);
        return nullptr;
    }
    if (!transfer->IsRootObject())
    {
        error = "JSON must represent an object type.";
        DestroyJsonReadTransfer(transfer);
        return nullptr;
    }
    return transfer;
}

void DestroyJsonReadTransfer(JsonReadTransfer* transfer)
{
    if (transfer != nullptr)
        FENRA_DELETE(transfer, kMemTempAlloc);
}

void SerializeManagedObjectToJson(ScriptingObjectPtr object, core::string& text, bool prettyPrint, uint32_t flags)
{
    JsonWriteTransfer transfer(flags | kTransferObjectStateCopy);
    if (object != nullptr)
        TransferManagedObjectJsonWrite(transfer, object, ScriptingObjectGetClass(object), nullptr);
    transfer.OutputToString(text, prettyPrint);
}

ScriptingObjectPtr DeserializeManagedObjectFromJson(char* text, ScriptingClassPtr klass, core::string& error,
                                                    uint32_t flags)
{
    JsonReadTransfer* transfer = CreateJsonReadTransfer(text, error, flags);
    if (transfer == nullptr)
        return nullptr;
    ScriptingObjectPtr object = ScriptingObjectCreateAndConstructLogged(klass);
    if (object != nullptr)
        TransferManagedObjectJsonRead(*transfer, object, klass, nullptr);
    DestroyJsonReadTransfer(transfer);
    return object;
}

void BuildJsonTransferTables()
{
    const ManagedSerializationClasses classes = GetManagedSerializationClasses();
    for (const JsonKindTable& table : kJsonKindTables)
        BuildAndRegisterProvider(table.kind, table.build, classes);
}

void PrecomputeJsonCommandLists(ScriptingClassPtr klass, SerializationCommandCache& cache, uint8_t& depthReported)
{
    for (const JsonKindTable& table : kJsonKindTables)
    {
        if (GetSerializationCommandProvider(table.kind) != nullptr)
            AppendCommandListToCache(table.kind, klass, cache, depthReported);
    }
}

void RegisterJSONSerializeModuleAssembly()
{
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    orrery::RegisterAssembly(kJsonModuleAssembly);
}

void JSONSerializeModuleInitialize()
{
    GlobalCallbacks::Get().scriptingRuntimeSetUp.RegisterOnce(&BuildJsonTransferTables);
    RegisterCommandCacheBuilder(&PrecomputeJsonCommandLists);
}

void JSONSerializeModuleCleanup()
{
    GlobalCallbacks::Get().scriptingRuntimeSetUp.Unregister(&BuildJsonTransferTables);
    UnregisterCommandCacheBuilder(&PrecomputeJsonCommandLists);
}

void RegisterModule_JSONSerialize()
{
    RegisterJSONSerializeModuleAssembly();
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&JSONSerializeModuleInitialize);
    callbacks.bindings.Register(&NoBindings);
    callbacks.cleanup.Register(&JSONSerializeModuleCleanup);
}
