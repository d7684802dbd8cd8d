/*
 * Turns managed objects into JSON text and back, and ties both directions into the scripting
 * runtime's start-up. Writing goes through a transfer on the stack; reading goes through a heap
 * transfer that is handed out only once the text has parsed and its root is an object. Module
 * initialization registers two callbacks: one builds the provider tables when the scripting
 * runtime is set up, the other adds a class's command lists to a cache for the kinds that have a
 * provider.
 */
#include "Runtime/Serialization/JsonUtility.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/ModuleCallbacks.h"
#include "Runtime/Scripting/Backend/ScriptingApi.h"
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

// Both the table building and the command list precomputation walk these rows, so a kind added
// here takes part in both.
constexpr JsonKindTable kJsonKindTables[] = {
    {kManagedJsonRead, &BuildJsonReadTransferTable},
    {kManagedJsonWrite, &BuildJsonWriteTransferTable},
};

void NoBindings() {}
}

JsonReadTransfer* CreateJsonReadTransfer(char* text, core::string& error, uint32_t flags)
{
    error.clear();
    // The parse is in situ: strings are decoded into the caller's buffer, which is therefore
    // modified and must stay alive until the transfer is destroyed.
    auto* transfer = FENRA_NEW(JsonReadTransfer, kMemTempAlloc)(text, flags | kTransferObjectStateCopy, kMemDefault, true);
    if (transfer->HasParseError())
    {
        // A text nested too deeply has code 100, beyond RapidJSON's 17, so its message ends in
        // "Unknown error."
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
    // The label must match the one the transfer was allocated with; null is accepted and does
    // nothing.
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
    // When construction yields no object the result is null while error stays empty, so an empty
    // error alone does not mean success.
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

void JSONSerializeModuleInitialize()
{
    GlobalCallbacks::Get().scriptingRuntimeSetUp.RegisterOnce(&BuildJsonTransferTables);
    RegisterCommandCacheBuilder(&PrecomputeJsonCommandLists);
}

void JSONSerializeModuleCleanup()
{
    // Unregistering takes the same function pointers that initialization registered.
    GlobalCallbacks::Get().scriptingRuntimeSetUp.Unregister(&BuildJsonTransferTables);
    UnregisterCommandCacheBuilder(&PrecomputeJsonCommandLists);
}

void RegisterModule_JSONSerialize()
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.initialize.Register(&JSONSerializeModuleInitialize);
    callbacks.bindings.Register(&NoBindings);
    callbacks.cleanup.Register(&JSONSerializeModuleCleanup);
}
