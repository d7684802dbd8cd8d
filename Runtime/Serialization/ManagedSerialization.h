#pragma once

// Serialization of the fields of managed script instances.

#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Serialization/SerializationCommands.h"

class ConvertingReadTransfer;
class PPtrRemapTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuildTransfer;
struct ManagedSerializationClasses;
struct ScriptClassCache;
struct SerializationCommandProvider;

// Builds the tables of the managed stream transfer kinds and registers their
// providers, once the managed assemblies and the common managed classes exist
// (the script domain manager's after-load step). Each run rebuilds the
// tables for the classes of the current domain; providers are made once.
void SetupManagedSerialization();

// Fills the kind's provider (made on first use) with the builder and registers it.
using ProviderBuilder = void (*)(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes);
void BuildAndRegisterProvider(ManagedTransferKind kind, ProviderBuilder build, const ManagedSerializationClasses& classes);

// The serialized fields of a managed object for one transfer, with the
// commands cached in the script cache (or built for this call without one).
// The converting-read and type-tree callers have opened the root node.
// The type tree may be built without an object (null): a class's layout alone.
void TransferManagedObjectStreamRead(StreamReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                     ScriptClassCache* scriptCache);
void TransferManagedObjectStreamWrite(StreamWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                      ScriptClassCache* scriptCache);
void TransferManagedObjectConvertingRead(ConvertingReadTransfer& transfer, ScriptingObjectPtr object,
                                         ScriptingClassPtr klass, ScriptClassCache* scriptCache);
void TransferManagedObjectTypeTree(TypeTreeBuildTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                   ScriptClassCache* scriptCache);
// Under the references-only key: only fields that can hold object references.
void TransferManagedObjectRemap(PPtrRemapTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                ScriptClassCache* scriptCache);
