/*
 * Moves the fields of managed objects to and from JSON, one command at a time. The two table
 * builders fill a provider with routines for reading or writing, and the commands built from it
 * call these with the command and the execution state, which holds the transfer and the object.
 * Array fields work in two stages: a field routine puts the array into state.arraySlot, and the
 * element routine reads or replaces what is there. Records take their child commands from the
 * state and run them on a state of their own. Most reads go through a native temporary, so a
 * member missing from the JSON leaves the managed field alone.
 */
#include "Runtime/Serialization/ManagedJsonTransfers.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Serialization/JsonTransfer.h"
#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Serialization/ManagedSerialization.h"
#include "Runtime/Serialization/ManagedStructuralTransfers.h"
#include "Runtime/Serialization/ManagedValueForms.h"
#include "Runtime/Serialization/ManagedWrapperCopy.h"

using namespace managed_stream;
using managed_forms::Shape;

namespace
{
// The cast is unchecked. It holds because the routines using it are installed only by
// BuildJsonReadTransferTable, so the state has to carry a JsonReadTransfer.
JsonReadTransfer& Reading(CommandExecutionState& state)
{
    return *static_cast<JsonReadTransfer*>(state.transfer);
}

// The counterpart for routines installed by BuildJsonWriteTransferTable; the state has to carry a
// JsonWriteTransfer.
JsonWriteTransfer& Writing(CommandExecutionState& state)
{
    return *static_cast<JsonWriteTransfer*>(state.transfer);
}

// Without an enclosing object there is no field to look at: arrays then start from an empty view
// and struct records run on a boxed instance.
bool HasObject(const CommandExecutionState& state)
{
    return state.base != nullptr;
}

ScriptingStringPtr NewString(const core::string& text)
{
    return ScriptingStringNewWithLength(text.c_str(), std::strlen(text.c_str()));
}

// A managed string's text; a null string gives the empty text.
core::string CopyStringOut(ScriptingObjectPtr string)
{
    return ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(string));
}

dynamic_array<core::string> CopyStringsOut(const ManagedArrayView& view)
{
    dynamic_array<core::string> texts(kMemTempAlloc);
    // The view's count can be -1, so it is clamped to 0 before the cast to size_t, which would
    // turn it into a huge reservation.
    const int32_t count = view.array != nullptr && view.count > 0 ? view.count : 0;
    texts.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(CopyStringOut(*ScriptingArrayRefElementAddress(view.array, i)));
    return texts;
}

// The view's array (a new one when its count differs) with one new managed string per text.
void CopyStringsIn(const dynamic_array<core::string>& texts, const SerializationCommandData& command,
                   CommandExecutionState& state)
{
    const int32_t count = static_cast<int32_t>(texts.size());
    // Has to come before the loop, as it may put a different array into the slot. The loop
    // therefore takes the array from the state.
    if (!PrepareArrayForRead(command, state, count))
        return;
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetRefElement(state.arraySlot.array, i,
                                    reinterpret_cast<ScriptingObjectPtr>(NewString(texts[static_cast<size_t>(i)])));
}

// Reading -------------------------------------------------------------------

template<BuiltinRow kRow>
void ReadField(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    JsonReadTransfer& transfer = Reading(state);
    uint8_t* address = state.FieldAddress(command);
    if constexpr (Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord)
    {
        // Reads straight into the object's memory, so nothing has to be copied back afterwards.
        // This relies on Value having the same layout as the managed field.
        transfer.Transfer(*reinterpret_cast<Value*>(address), command.name, command.metaFlags);
        // Only one-byte values can be booleans, so the count is 1 for them and 0 for everything
        // wider, such as an int or a record.
        NormalizeBooleans(command, address, sizeof(Value) == 1 ? 1 : 0);
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        core::string text;
        transfer.Transfer(text, command.name, command.metaFlags);
        // Without this test a missing member would replace the old string with an empty one.
        if (transfer.DidReadLastField())
            ReferenceAt(address) = reinterpret_cast<ScriptingObjectPtr>(NewString(text));
    }
    else
    {
        // Members missing from the JSON take the default values, not the wrapper's old ones.
        Value value = managed_forms::DefaultValue<Value>();
        transfer.Transfer(value, command.name, command.metaFlags);
        // The wrapper is touched only if the member was there, and it is notified after the copy,
        // when it already holds the new value.
        if (transfer.DidReadLastField())
            NotifyWrapperAfterRead<Value>(CopyIntoWrapper(value, ReferenceAt(address), command.fieldClass));
    }
}

template<BuiltinRow kRow>
void ReadArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    JsonReadTransfer& transfer = Reading(state);
    dynamic_array<Value> values(kMemTempAlloc);
    // The whole JSON array is read into native memory first, so the managed array is not touched
    // until the member is known to exist.
    transfer.Transfer(values, command.name, command.metaFlags);
    if (!transfer.DidReadLastField())
        return;
    if constexpr (Form::kShape == Shape::kString)
    {
        CopyStringsIn(values, command, state);
        return;
    }
    const int32_t count = static_cast<int32_t>(values.size());
    // An empty JSON array still goes through the preparation with count 0, which gives the field
    // an empty array; only the copying is skipped.
    if (!PrepareArrayForRead(command, state, count) || count == 0)
        return;
    ScriptingArrayPtr array = state.arraySlot.array;
    if constexpr (Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord)
    {
        // Copies the elements as one block, so three 4-byte ints move 12 bytes. The native and
        // managed element sizes have to agree.
        std::memcpy(ArrayData(array), values.data(), values.size() * sizeof(Value));
        NormalizeBooleans(command, ArrayData(array), sizeof(Value) == 1 ? values.size() : 0);
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            CopyIntoWrapper(values[static_cast<size_t>(i)], *ScriptingArrayRefElementAddress(array, i), command.valueClass);
        // A second pass, so that all elements are filled before the first one is notified.
        for (int32_t i = 0; i < count; ++i)
            NotifyWrapperAfterRead<Value>(*ScriptingArrayRefElementAddress(array, i));
    }
}

template<BuiltinRow kRow>
void ReadFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Value = typename ManagedRowForm<kRow>::Value;
    dynamic_array<Value> values(kMemTempAlloc);
    Reading(state).Transfer(values, command.name, command.metaFlags);
    // The size of the buffer's struct as stored inline, divided by the element size: a buffer of
    // four ints gives 16 / 4 = 4.
    const size_t capacity = ScriptingClassArrayElementSize(command.fieldClass) / sizeof(Value);
    // The buffer cannot grow. Of six stored values the first four fit into a buffer of four; two
    // stored values replace the first two and leave the rest as they were. A missing member keeps
    // 0 values and changes nothing.
    const size_t kept = std::min(values.size(), capacity);
    uint8_t* address = state.FieldAddress(command);
    std::memcpy(address, values.data(), kept * sizeof(Value));
    NormalizeBooleans(command, address, sizeof(Value) == 1 ? kept : 0);
}

// Writing -------------------------------------------------------------------

template<BuiltinRow kRow>
void WriteField(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    JsonWriteTransfer& transfer = Writing(state);
    uint8_t* address = state.FieldAddress(command);
    if constexpr (Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord)
    {
        // Written from the object's memory without a copy.
        transfer.Transfer(*reinterpret_cast<Value*>(address), command.name, command.metaFlags);
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        // A null string is written as empty text, so the JSON does not tell the two apart.
        core::string text = CopyStringOut(ReferenceAt(address));
        transfer.Transfer(text, command.name, command.metaFlags);
    }
    else
    {
        // Works on a native copy, so writing does not change the managed wrapper.
        Value value = CopyWrapperOut<Value>(ReferenceAt(address));
        transfer.Transfer(value, command.name, command.metaFlags);
    }
}

template<BuiltinRow kRow>
void WriteArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    JsonWriteTransfer& transfer = Writing(state);
    const int32_t count = WrittenCount(state);
    dynamic_array<Value> values(kMemTempAlloc);
    if constexpr (Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord)
    {
        // The managed elements in place where the type allows it.
        if (count > 0)
        {
            Value* elements = reinterpret_cast<Value*>(ArrayData(state.arraySlot.array));
            // Trivially copyable elements are borrowed, not copied: values then points into the
            // managed array, which has to stay in place until the transfer below is done. Other
            // types are copied.
            if constexpr (std::is_trivially_copyable_v<Value>)
                values.assign_external(elements, static_cast<size_t>(count));
            else
                values.assign(elements, elements + count);
        }
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        values = CopyStringsOut(state.arraySlot);
    }
    else
    {
        values.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            values.push_back(CopyWrapperOut<Value>(*ScriptingArrayRefElementAddress(state.arraySlot.array, i)));
    }
    // Runs for a count of 0 as well, so an empty array is passed to the transfer like any other.
    transfer.Transfer(values, command.name, command.metaFlags);
}

template<BuiltinRow kRow>
void WriteFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Value = typename ManagedRowForm<kRow>::Value;
    // A fixed buffer has no separate length, so its full capacity is written, whichever elements
    // are in use.
    const size_t capacity = ScriptingClassArrayElementSize(command.fieldClass) / sizeof(Value);
    dynamic_array<Value> values(kMemTempAlloc);
    if (capacity > 0)
        values.assign_external(reinterpret_cast<Value*>(state.FieldAddress(command)), capacity);
    Writing(state).Transfer(values, command.name, command.metaFlags);
}

// Passed to AppendBuiltinRows as the source of the read routines. The class entry of a row is null
// here, as the classes go to AppendBuiltinRows separately.
struct JsonReadKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        // Only primitives can be elements of a C# fixed buffer. For other rows the entry stays
        // null, and the command builder then emits nothing for such a field.
        if constexpr (ManagedRowForm<kRow>::kShape == Shape::kPrimitive)
            return {nullptr, &ReadField<kRow>, &ReadArray<kRow>, &ReadFixedBuffer<kRow>};
        else
            return {nullptr, &ReadField<kRow>, &ReadArray<kRow>, nullptr};
    }
};

// The same table entries for writing, with the same limit of fixed buffers to primitives.
struct JsonWriteKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        if constexpr (ManagedRowForm<kRow>::kShape == Shape::kPrimitive)
            return {nullptr, &WriteField<kRow>, &WriteArray<kRow>, &WriteFixedBuffer<kRow>};
        else
            return {nullptr, &WriteField<kRow>, &WriteArray<kRow>, nullptr};
    }
};

// Object references ---------------------------------------------------------

// {"m_FileID", "m_PathID"}: the instance id and 0, or with file references the object's place in the files.
struct JsonObjectReference
{
    // Holds either a file id or a plain instance id. Nothing in the JSON says which; the
    // transfer's flags decide.
    int32_t fileID = 0;
    int64_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<$>"; }
    // Shared by reading and writing, so both use the same member names and flags.
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID", kObjectReferenceFieldFlag | 1);
        transfer.Transfer(pathID, "m_PathID", kObjectReferenceFieldFlag | 1);
    }
};

// The stored form of an instance id: its file and path ids with file references, else the id itself.
JsonObjectReference ReferenceOf(int32_t instanceID, uint32_t flags)
{
    JsonObjectReference reference;
    if (flags & kTransferFileReferences)
    {
        const FileReference place = InstanceIDToSerializedIdentifier(instanceID);
        reference.fileID = place.fileID;
        reference.pathID = place.pathID;
    }
    else
    {
        // pathID keeps its 0, so instance id 1234 is stored as m_FileID 1234 and m_PathID 0.
        reference.fileID = instanceID;
    }
    return reference;
}

// The inverse of ReferenceOf. Reading needs the same file reference flag as writing did, or a file
// id would be taken for an instance id.
int32_t InstanceIDOf(const JsonObjectReference& reference, uint32_t flags)
{
    if ((flags & kTransferFileReferences) == 0)
        return reference.fileID;
    FileReference place;
    place.fileID = reference.fileID;
    place.pathID = reference.pathID;
    return SerializedIdentifierToInstanceID(place);
}

void ReadReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonReadTransfer& transfer = Reading(state);
    JsonObjectReference reference;
    transfer.Transfer(reference, command.name, command.metaFlags);
    // A missing member keeps the current reference; without the test it would be replaced by the
    // one the zero ids stand for.
    if (transfer.DidReadLastField())
        ReferenceAt(state.FieldAddress(command)) = InstanceIDToScriptingObjectForTransfer(
            InstanceIDOf(reference, transfer.GetFlags()), command.fieldClass, transfer.GetFlags());
}

void ReadReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonReadTransfer& transfer = Reading(state);
    dynamic_array<JsonObjectReference> stored(kMemTempAlloc);
    transfer.Transfer(stored, command.name, command.metaFlags);
    // Leaves the array in the slot as it is when the member is missing.
    if (!transfer.DidReadLastField())
        return;
    dynamic_array<ManagedObjectReference> references(kMemTempAlloc);
    references.reserve(stored.size());
    // The JSON gives an id and the command the wanted class; the object entry stays null, and
    // CopyObjectReferencesIn takes it from there.
    for (const JsonObjectReference& reference : stored)
        references.push_back(ManagedObjectReference{InstanceIDOf(reference, transfer.GetFlags()), nullptr,
                                                    command.valueClass});
    CopyObjectReferencesIn(references, command, state, transfer.GetFlags());
}

void WriteReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonWriteTransfer& transfer = Writing(state);
    JsonObjectReference reference =
        ReferenceOf(WrapperInstanceID(ReferenceAt(state.FieldAddress(command))), transfer.GetFlags());
    transfer.Transfer(reference, command.name, command.metaFlags);
}

void WriteReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonWriteTransfer& transfer = Writing(state);
    dynamic_array<JsonObjectReference> stored(kMemTempAlloc);
    // The returned container is a temporary, but a range-based for keeps it alive until the loop
    // ends.
    for (const ManagedObjectReference& reference : CopyObjectReferencesOut(command, state.arraySlot))
        stored.push_back(ReferenceOf(reference.instanceID, transfer.GetFlags()));
    transfer.Transfer(stored, command.name, command.metaFlags);
}

// Records -------------------------------------------------------------------

// A record's commands run on the JSON value being read or written.
struct RecordRun
{
    // Borrowed from the command list, like the state below, so a run must not outlive the routine
    // that sets it up.
    const SerializationCommand* children;
    // Counts all descendants, including the children of nested records.
    int32_t count;
    CommandExecutionState* record;
};

// The records of an array, one JSON value each.
struct RecordArrayRun
{
    // Also supplies the number of child commands. The same children are run again for each
    // element.
    const SerializationCommandData* command;
    const SerializationCommand* children;
    CommandExecutionState* state;
};
}

// These specializations stand outside the unnamed namespace, because a template can only be
// specialized in a namespace that encloses its own.
template<>
struct SerializeTraits<RecordRun>
{
    // Called with the transfer positioned on the record's value. The argument is not used, since
    // the record's state points to the same transfer and the child commands reach it from there.
    template<typename TransferFunction>
    static void Transfer(RecordRun& run, TransferFunction&)
    {
        RunSerializationCommandRange(run.children, run.count, *run.record);
    }
};

template<>
struct SerializeTraits<RecordArrayRun>
{
    static void Transfer(RecordArrayRun& run, JsonReadTransfer& transfer)
    {
        const SerializationCommandData& command = *run.command;
        const JsonValue* node = transfer.GetCurrentNode();
        // A JSON null becomes an empty array, while any other value that is not an array leaves
        // the slot unchanged.
        if (node->IsNull())
        {
            PrepareArrayForRead(command, *run.state, 0);
            return;
        }
        if (!transfer.IsArrayNode())
            return;
        const int32_t count = static_cast<int32_t>(node->Size());
        // Prepares the array for the full count before the first element is read. The result stays
        // in the slot; ReadArrayField stores it in the object.
        if (!PrepareArrayForRead(command, *run.state, count))
            return;
        const char* elementType = command.elementTypeName != nullptr ? command.elementTypeName : "Generic Data";
        for (int32_t i = 0; i < count; ++i)
        {
            CommandExecutionState element;
            // An element without a usable state is passed over and the rest are still read.
            if (!PrepareRecordArrayElement(command, *run.state, run.state->arraySlot.array, i, element))
                continue;
            RecordRun record{run.children, command.subCommandCount, &element};
            // The element is handed over by its index, so there is no lookup by name.
            transfer.ReadFound(record, (*node)[static_cast<rapidjson::SizeType>(i)], elementType, 0);
        }
    }
    static void Transfer(RecordArrayRun& run, JsonWriteTransfer& transfer)
    {
        const SerializationCommandData& command = *run.command;
        if (!transfer.BeginArray())
            return;
        const int32_t count = WrittenCount(*run.state);
        for (int32_t i = 0; i < count; ++i)
        {
            CommandExecutionState element;
            // Passed over as in reading; nothing is written for such an element.
            if (!PrepareRecordArrayElement(command, *run.state, run.state->arraySlot.array, i, element))
                continue;
            RecordRun record{run.children, command.subCommandCount, &element};
            // JSON array elements have no names, hence the null.
            transfer.Transfer(record, nullptr);
        }
    }
};

namespace
{
// The record's value: the object or struct in place, a boxed struct without an enclosing object.
bool MakeJsonRecordState(const SerializationCommandData& command, const CommandExecutionState& state,
                         CommandExecutionState& record)
{
    if (HasObject(state))
        return MakeRecordState(command, state, record);
    // With no object to find the record in, the state is set up by hand. It has to carry the
    // transfer, because the child commands get it from there.
    record = CommandExecutionState{};
    record.transfer = state.transfer;
    record.klass = command.fieldClass;
    // Only a struct gets an instance here. For a class the base stays null, so the answer is false
    // and the record is passed over.
    if (command.isValueType)
        record.base = reinterpret_cast<uint8_t*>(ScriptingObjectNew(command.fieldClass));
    return record.base != nullptr;
}

void ReadRecord(const SerializationCommandData& command, CommandExecutionState& state)
{
    CommandExecutionState record;
    const bool made = MakeJsonRecordState(command, state, record);
    // Taken before the test below, even if the record could not be made. Otherwise its children
    // would stay next in line and run as ordinary commands of the enclosing object.
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    if (!made)
        return;
    RecordRun run{children, command.subCommandCount, &record};
    Reading(state).TransferNamed(run, command.name, command.typeName != nullptr ? command.typeName : "Generic Data",
                                 command.metaFlags);
}

void WriteRecord(const SerializationCommandData& command, CommandExecutionState& state)
{
    CommandExecutionState record;
    const bool made = MakeJsonRecordState(command, state, record);
    // Taken before the early return for the same reason as in ReadRecord.
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    if (!made)
        return;
    RecordRun run{children, command.subCommandCount, &record};
    Writing(state).Transfer(run, command.name, command.metaFlags);
}

void ReadRecordArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    // The run holds the addresses of the parameters, which is sound because the transfer finishes
    // within this call.
    RecordArrayRun run{&command, children, &state};
    Reading(state).TransferNamed(run, command.name, "Array", command.metaFlags);
}

void WriteRecordArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    // Takes the children once for the whole array, also when it has no elements, so the next
    // command of the enclosing list follows correctly.
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    RecordArrayRun run{&command, children, &state};
    Writing(state).Transfer(run, command.name, command.metaFlags);
}

void ReadArrayField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ManagedArrayFieldAccessor accessor;
    // A record array has child commands behind it, so the element commands have to be skipped when
    // the field cannot be bound.
    if (!accessor.Bind(command, state))
        return SkipElementCommands(command, state);
    state.arraySlot = HasObject(state) ? accessor.Slot() : ManagedArrayView{};
    // A new list has items of its own: it is stored even when the member is missing.
    if (accessor.isList && state.arraySlot.count == -1 && *accessor.field == nullptr)
        state.arraySlot = {nullptr, 0};
    // The element routine works on state.arraySlot and may replace the array there.
    command.elementRoutine(command, state);
    // A count of -1 means that the field was null and nothing was read, so a null array stays null
    // when its member is missing.
    if (state.arraySlot.count != -1)
    {
        // A null list with a missing member arrives here as a null array with count 0. It gets an
        // empty array, so that there is something to store in the new list.
        if (state.arraySlot.array == nullptr)
            PrepareArrayForRead(command, state, 0);
        accessor.StoreBack(state.arraySlot);
    }
    // Cleared so that a later command does not see this field's array.
    state.arraySlot = {};
}

}

// Has to run before command lists are built from the provider, since commands take over the
// routine pointers and later changes to the rows do not reach them.
void BuildJsonReadTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<JsonReadKind>(provider, classes);
    provider.invokeCallback = &RunReadCallbackCommand;
    provider.transferArrayField = &ReadArrayField;
    provider.recordRow.transferField = &ReadRecord;
    provider.recordRow.transferArray = &ReadRecordArray;
    // The last entry marks the row as holding object references, which keeps it in references-only
    // builds. There is no fixed buffer routine, as references cannot be elements of one.
    provider.objectReferenceRow = {classes.core != nullptr ? classes.core->object : nullptr, &ReadReferenceField,
                                   &ReadReferenceArray, nullptr, 0, true};
}

void BuildJsonWriteTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<JsonWriteKind>(provider, classes);
    provider.invokeCallback = &RunWriteCallbackCommand;
    // Writing uses the shared WriteArrayOrListField, whereas reading needs ReadArrayField above to
    // store a replaced array back into the object.
    provider.transferArrayField = &WriteArrayOrListField;
    provider.recordRow.transferField = &WriteRecord;
    provider.recordRow.transferArray = &WriteRecordArray;
    provider.objectReferenceRow = {classes.core != nullptr ? classes.core->object : nullptr, &WriteReferenceField,
                                   &WriteReferenceArray, nullptr, 0, true};
}

void TransferManagedObjectJsonRead(JsonReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                   ScriptClassCache* scriptCache)
{
    // The kind has to match the transfer's class: it selects the read routines, which cast the
    // transfer back to JsonReadTransfer without a check.
    TransferManagedObject(transfer, kManagedJsonRead, object, klass, scriptCache);
}

void TransferManagedObjectJsonWrite(JsonWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                    ScriptClassCache* scriptCache)
{
    // The same pairing for writing: this kind goes with a JsonWriteTransfer.
    TransferManagedObject(transfer, kManagedJsonWrite, object, klass, scriptCache);
}
