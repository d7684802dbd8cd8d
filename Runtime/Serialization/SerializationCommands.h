#pragma once

// The serialized fields of a managed class as a flat list of transfer
// commands, one list per class and transfer kind. A list is compiled once from
// the class's field metadata (ManagedFieldSelection.h) with the kind's
// command provider and then run against any object of the class
// without metadata lookups. A command with children (a nested class, an array
// of classes) is followed directly by them: the list is the pre-order
// flattening of the class's field tree.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class TransferBase;
struct ScriptClassCache;

// Low byte: the kind number; high byte: the references-only flag.
using TransferKindId = uint16_t;

enum ManagedTransferKind : uint8_t
{
    kManagedStreamRead = 1,
    kManagedSwappedStreamRead = 2,
    kManagedStreamWrite = 3,
    kManagedConvertingRead = 5,
    kManagedTypeTreeBuild = 6,
    kManagedReferenceRemap = 7,
    kManagedJsonWrite = 8,
    kManagedJsonRead = 9,
};

inline constexpr TransferKindId kReferencesOnlyKindFlag = 0x0100;
inline constexpr TransferKindId kReferenceRemapKindId = kReferencesOnlyKindFlag | kManagedReferenceRemap;

constexpr uint8_t GetTransferKindNumber(TransferKindId id)
{
    return static_cast<uint8_t>(id & 0xff);
}
constexpr bool IsReferencesOnlyKind(TransferKindId id)
{
    return (id & 0xff00) != 0;
}

// Meta flags that managed commands add to their fields' type-tree flags.
inline constexpr uint32_t kFixedBufferMetaFlag = 0x8000000;

struct SerializationCommandData;
struct CommandExecutionState;
using SerializationOperation = void (*)(const SerializationCommandData& command, CommandExecutionState& state);

// A managed type that a kind moves natively.
struct BuiltinTypeBinding
{
    ScriptingClassPtr klass = nullptr;
    SerializationOperation fieldOperation = nullptr;
    // A whole managed array (array and generic-list fields).
    SerializationOperation arrayOperation = nullptr;
    // A fixed-size buffer of this element type (primitives only).
    SerializationOperation fixedBufferOperation = nullptr;
    uint32_t metaFlags = 0;
    // 1 when values of the type can hold object references.
    uint8_t carriesReferences = 0;
};

// What one transfer kind knows: its built-in rows and its structural operations.
struct SerializationCommandProvider
{
    dynamic_array<BuiltinTypeBinding> bindings;
    SerializationOperation callbackOperation = nullptr;
    SerializationOperation arrayOrListOperation = nullptr;
    SerializationOperation nestedClassOperation = nullptr;
    // Inner array operation of arrays and lists of serializable classes and structs.
    SerializationOperation arrayOfClassesOperation = nullptr;
    // Used for every class derived from FenraEngine.Object without a row of its own.
    BuiltinTypeBinding objectReferenceBinding;

    SerializationCommandProvider();
};

// Empties the rows; AddBinding appends one, doubling the capacity when full.
void ClearBindings(SerializationCommandProvider& provider);
void AddBinding(SerializationCommandProvider& provider, const BuiltinTypeBinding& binding);

struct SerializationCommandData
{
    // Null for callback commands.
    ScriptingFieldPtr field = nullptr;
    const char* fieldName = nullptr;
    const char* className = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    // ECMA-335 element type of the field.
    int32_t typeCode = 0;
    // From the start of the managed object, its 16-byte header included.
    int32_t fieldOffset = 0;
    uint32_t metaFlags = 0;
    // Arrays and lists: the element class; otherwise the field's class.
    ScriptingClassPtr elementClass = nullptr;
    int32_t elementTypeCode = 0;
    const char* elementClassName = nullptr;
    SerializationOperation innerArrayOperation = nullptr;
    // Commands after this one that belong to it.
    int32_t childCount = 0;
    uint8_t isValueType = 0;
    ScriptingMethodPtr method = nullptr;
    uint8_t beforeSerialize = 0;
    uint8_t afterDeserialize = 0;
};

struct SerializationCommand
{
    SerializationOperation operation = nullptr;
    SerializationCommandData data;
};

struct SerializationCommandList
{
    dynamic_array<SerializationCommand> commands{kMemDynamicArray};
    // Set once the depth limit was reported for the class being built.
    uint8_t depthReported = 0;
};

// Appends a copy, doubling the capacity when full (first capacity 1).
void AppendSerializationCommand(SerializationCommandList& list, const SerializationCommand& command);
void DestroySerializationCommandList(SerializationCommandList& list);

// The lists of one script class, built on its first transfer and kept with its ScriptClassCache.
struct SerializationCommandCache
{
    static constexpr int kSlotCount = 9;
    struct Slot
    {
        TransferKindId kind;
        SerializationCommandList list;
    };
    int32_t filledSlots = 0;
    Slot slots[kSlotCount];
};

// A managed array and its element count; count -1: no array.
struct ManagedArrayView
{
    ScriptingArrayPtr array = nullptr;
    int32_t count = -1;
};

// An object reference of a managed array while it is remapped or read.
struct ManagedObjectReference
{
    // 0 for none.
    int32_t instanceID = 0;
    // The type name the data gives the reference, when a read keeps it.
    const char* typeName = nullptr;
    // The managed class of the field's element.
    ScriptingClassPtr klass = nullptr;
};

// The commands still to run in a list.
struct CommandIteration
{
    const SerializationCommand* next = nullptr;
    const SerializationCommand* end = nullptr;

    int32_t CommandsLeft() const { return static_cast<int32_t>(end - next); }
};

struct CommandExecutionState
{
    // 1: base is a managed object; 0: base is storage holding a struct value.
    uint8_t isObject = 1;
    uint8_t* base = nullptr;
    ScriptingClassPtr klass = nullptr;
    // -1 for objects; for a struct its first byte inside the base, header counted.
    int32_t extraOffset = -1;
    CommandIteration iteration;
    TransferBase* transfer = nullptr;
    ManagedArrayView arraySlot;

    // The address of a command's field in the value at the base.
    uint8_t* FieldAddress(const SerializationCommandData& command) const
    {
        return isObject ? base + command.fieldOffset : base + extraOffset + command.fieldOffset - 16;
    }
};

// The providers by kind number; registered once at start-up, never freed.
void RegisterSerializationCommandProvider(uint8_t kindNumber, SerializationCommandProvider* provider);
// Null for a kind without a provider.
SerializationCommandProvider* GetSerializationCommandProvider(TransferKindId kind);

// Extra builders that append more lists to a class's cache (the JSON kinds).
using CommandCacheBuilder = void (*)(ScriptingClassPtr klass, SerializationCommandCache& cache, uint8_t& depthReported);
void RegisterCommandCacheBuilder(CommandCacheBuilder builder);
bool UnregisterCommandCacheBuilder(CommandCacheBuilder builder);

// Builds the list of the kind for the class and appends it as the next slot;
// false (logged) when the kind has no provider or every slot is taken.
bool AppendCommandListToCache(TransferKindId kind, ScriptingClassPtr klass, SerializationCommandCache& cache,
                              uint8_t& depthReported);
// The cached list of the kind (both bytes compared), building the class's cache
// on first use; null when there is no script cache or the kind is not cached.
const SerializationCommandList* GetCachedSerializationCommands(ScriptClassCache* scriptCache, TransferKindId kind,
                                                               uint8_t& depthReported);
// Frees every list of the cache and the cache itself.
void DestroySerializationCommandCache(SerializationCommandCache* cache);

// Runs the commands of the list on the state; operations with children take them themselves.
void RunSerializationCommands(const SerializationCommandList& list, CommandExecutionState& state);
// Runs count commands from begin with the state, as a nested run.
void RunSerializationCommandRange(const SerializationCommand* begin, int32_t count, CommandExecutionState& state);
// The count commands after the current one: moves the state's iteration past them.
const SerializationCommand* TakeChildCommands(CommandExecutionState& state, int32_t count);
// An array command whose inner operation does not run passes over its element commands, which
// would otherwise run on the enclosing value.
inline void SkipElementCommands(const SerializationCommandData& command, CommandExecutionState& state)
{
    TakeChildCommands(state, command.childCount);
}

// Runs the kind's list (cached, or built for this transfer only) on one managed
// object with the transfer: the stream kinds 1 and 3 and their relatives.
void TransferManagedObject(TransferBase& transfer, TransferKindId kind, ScriptingObjectPtr object,
                           ScriptingClassPtr klass, ScriptClassCache* scriptCache);
