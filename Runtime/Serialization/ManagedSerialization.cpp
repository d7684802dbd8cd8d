/*
 * Fills and registers the command providers of six transfer kinds, and gives each typed transfer
 * an entry point that forwards to the shared TransferManagedObject with a kind id.
 * SetupManagedSerialization fetches the managed classes and runs each builder through
 * BuildAndRegisterProvider, which other modules can also call for their own kinds. The entry
 * points hold no state of their own.
 */
#include "Runtime/Serialization/ManagedSerialization.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/ManagedFieldSelection.h"
#include "Runtime/Serialization/ManagedFieldTransfers.h"
#include "Runtime/Serialization/ManagedStreamTransfers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/SerializationCommands.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

namespace
{
// Pairs a kind with the builder that fills its provider; a row in the table below is all that
// setup needs for a further kind.
struct KindTable
{
    ManagedTransferKind kind;
    ProviderBuilder build;
};

// The kinds built here, in registration order; the JSON module registers the
// JSON kinds (9, 8) right after.
constexpr KindTable kKindTables[] = {
    {kManagedStreamRead, &BuildStreamReadBindings},
    {kManagedStreamReadSwapped, &BuildSwappedStreamReadBindings},
    {kManagedStreamWrite, &BuildStreamWriteBindings},
    {kManagedTypeTreeBuild, &BuildTypeTreeTransferTable},
    {kManagedReferenceRemap, &BuildRemapTransferTable},
    {kManagedConvertingRead, &BuildConvertingReadTransferTable},
};
}

void SetupManagedSerialization()
{
    // Fetched once per run, so that all the tables are built from the same set of classes.
    const ManagedSerializationClasses classes = GetManagedSerializationClasses();
    for (const KindTable& table : kKindTables)
        BuildAndRegisterProvider(table.kind, table.build, classes);
}

void BuildAndRegisterProvider(ManagedTransferKind kind, ProviderBuilder build, const ManagedSerializationClasses& classes)
{
    // The first run finds no provider and allocates one. A later run refills the registered one in
    // place, so its address stays the same.
    SerializationCommandProvider* provider = GetSerializationCommandProvider(kind);
    if (provider == nullptr)
        provider = FENRA_NEW_ALIGNED(SerializationCommandProvider, kMemSerialization, 16)();
    build(*provider, classes);
    // Registered after the build, so a new provider is already filled when it can first be looked
    // up.
    RegisterSerializationCommandProvider(kind, provider);
}

// The kind must match the transfer's type here and in the entry points below, because a kind's
// routines may cast the transfer back unchecked, as Remap does.
void TransferManagedObjectStreamRead(StreamReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                     ScriptClassCache* scriptCache)
{
    TransferManagedObject(transfer, kManagedStreamRead, object, klass, scriptCache);
}

void TransferManagedObjectStreamWrite(StreamWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                      ScriptClassCache* scriptCache)
{
    TransferManagedObject(transfer, kManagedStreamWrite, object, klass, scriptCache);
}

void TransferManagedObjectConvertingRead(ConvertingReadTransfer& transfer, ScriptingObjectPtr object,
                                         ScriptingClassPtr klass, ScriptClassCache* scriptCache)
{
    TransferManagedObject(transfer, kManagedConvertingRead, object, klass, scriptCache);
}

void TransferManagedObjectTypeTree(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                   ScriptClassCache* scriptCache)
{
    TransferManagedObject(transfer, kManagedTypeTreeBuild, object, klass, scriptCache);
}

void TransferManagedObjectRemap(PPtrRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                ScriptClassCache* scriptCache)
{
    TransferManagedObject(transfer, kReferenceRemapKindId, object, klass, scriptCache);
}
