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

// Low byte: the kind number; high byte: the option (kReferencesOnly or 0).
using TransferKindId = uint16_t;

enum ManagedTransferKind : uint8_t
{
    kManagedStreamRead = 1,
    kManagedStreamReadSwapped = 2,
    kManagedStreamWrite = 3,
    kManagedConvertingRead = 5,
    kManagedTypeTreeBuild = 6,
    kManagedReferenceRemap = 7,
    kManagedJsonWrite = 8,
    kManagedJsonRead = 9,
};

// The option byte: 0 builds commands for every serialized field, kReferencesOnly
// only for the fields that can hold references to engine objects.
inline constexpr uint8_t kReferencesOnly = 1;

constexpr TransferKindId MakeTransferKindId(ManagedTransferKind kind, uint8_t option)
{
    return static_cast<TransferKindId>((option << 8) | kind);
}

inline constexpr TransferKindId kReferenceRemapKindId = MakeTransferKindId(kManagedReferenceRemap, kReferencesOnly);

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
    SerializationOperation transferField = nullptr;
    // A whole managed array (array and generic-list fields).
    SerializationOperation transferArray = nullptr;
    // A fixed-size buffer of this element type (primitives only).
    SerializationOperation transferFixedBuffer = nullptr;
    uint32_t metaFlags = 0;
    // Values of the type can hold object references: the field keeps its command in references-only lists.
    bool holdsObjectReferences = false;
};

// What one transfer kind knows: its built-in rows and its structural operations.
struct SerializationCommandProvider
{
    dynamic_array<BuiltinTypeBinding> rows;
    // Runs a serialization callback command.
    SerializationOperation invokeCallback = nullptr;
    // Runs every array and list field, calling the command's element routine.
    SerializationOperation transferArrayField = nullptr;
    // No class: nested serializable records (transferField) and arrays of them (transferArray).
    BuiltinTypeBinding recordRow;
    // Used for every class derived from FenraEngine.Object without a row of its own.
    BuiltinTypeBinding objectReferenceRow;

    SerializationCommandProvider();
};

// Empties the rows; AddRow appends one, doubling the capacity when full.
void ClearRows(SerializationCommandProvider& provider);
void AddRow(SerializationCommandProvider& provider, const BuiltinTypeBinding& binding);

struct SerializationCommandData
{
    // Null for callback commands.
    ScriptingFieldPtr field = nullptr;
    const char* name = nullptr;
    // The field's type name; for a record its class's name.
    const char* typeName = nullptr;
    ScriptingClassPtr fieldClass = nullptr;
    // ECMA-335 element type of the field.
    int32_t typeCode = 0;
    // From the start of the managed object, its 16-byte header included.
    int32_t fieldOffset = 0;
    uint32_t metaFlags = 0;
    // Arrays and lists: the element class; otherwise the field's class.
    ScriptingClassPtr valueClass = nullptr;
    int32_t elementTypeCode = 0;
    const char* elementTypeName = nullptr;
    // Arrays and lists: the routine that moves the contents.
    SerializationOperation elementRoutine = nullptr;
    // Commands after this one that belong to it.
    int32_t subCommandCount = 0;
    uint8_t isValueType = 0;
    ScriptingMethodPtr callbackMethod = nullptr;
    uint8_t isBeforeCallback = 0;
    uint8_t isAfterCallback = 0;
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
    // 1: base is a managed heap object; 0: base is storage holding an embedded struct value.
    uint8_t isHeapObject = 1;
    uint8_t* base = nullptr;
    ScriptingClassPtr klass = nullptr;
    // -1 for objects; for a struct its first byte inside the base, header counted.
    int32_t embeddedOffset = -1;
    CommandIteration cursor;
    TransferBase* transfer = nullptr;
    ManagedArrayView arraySlot;

    // The address of a command's field in the value at the base.
    uint8_t* FieldAddress(const SerializationCommandData& command) const
    {
        return isHeapObject ? base + command.fieldOffset : base + embeddedOffset + command.fieldOffset - 16;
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
// The count commands after the current one: moves the state's cursor past them.
const SerializationCommand* TakeChildCommands(CommandExecutionState& state, int32_t count);
// An array command whose inner operation does not run passes over its element commands, which
// would otherwise run on the enclosing value.
inline void SkipElementCommands(const SerializationCommandData& command, CommandExecutionState& state)
{
    TakeChildCommands(state, command.subCommandCount);
}

// Runs the kind's list (cached, or built for this transfer only) on one managed
// object with the transfer: the stream kinds 1 and 3 and their relatives.
void TransferManagedObject(TransferBase& transfer, TransferKindId kind, ScriptingObjectPtr object,
                           ScriptingClassPtr klass, ScriptClassCache* scriptCache);
