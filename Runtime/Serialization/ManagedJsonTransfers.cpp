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
JsonReadTransfer& Reading(CommandExecutionState& state)
{
    return *static_cast<JsonReadTransfer*>(state.transfer);
}

JsonWriteTransfer& Writing(CommandExecutionState& state)
{
    return *static_cast<JsonWriteTransfer*>(state.transfer);
}

bool HasObject(const CommandExecutionState& state)
{
    return state.base != nullptr;
}

ScriptingStringPtr NewString(const core::string& text)
{
    return ScriptingStringNewWithLength(text.c_str(), std::strlen(text.c_str()));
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
        transfer.Transfer(*reinterpret_cast<Value*>(address), command.fieldName, command.metaFlags);
        NormalizeBooleans(command, address, sizeof(Value) == 1 ? 1 : 0);
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        core::string text;
        transfer.Transfer(text, command.fieldName, command.metaFlags);
        if (transfer.DidReadLastField())
            ReferenceAt(address) = reinterpret_cast<ScriptingObjectPtr>(NewString(text));
    }
    else
    {
        // Members missing from the JSON take the default values, not the wrapper's old ones.
        Value value = managed_forms::DefaultValue<Value>();
        transfer.Transfer(value, command.fieldName, command.metaFlags);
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
    transfer.Transfer(values, command.fieldName, command.metaFlags);
    if (!transfer.DidReadLastField())
        return;
    const int32_t count = static_cast<int32_t>(values.size());
    if (!PrepareArrayForRead(command, state, count) || count == 0)
        return;
    ScriptingArrayPtr array = state.arraySlot.array;
    if constexpr (Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord)
    {
        std::memcpy(ArrayData(array), values.data(), values.size() * sizeof(Value));
        NormalizeBooleans(command, ArrayData(array), sizeof(Value) == 1 ? values.size() : 0);
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        for (int32_t i = 0; i < count; ++i)
            ScriptingArraySetRefElement(array, i,
                                        reinterpret_cast<ScriptingObjectPtr>(NewString(values[static_cast<size_t>(i)])));
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            CopyIntoWrapper(values[static_cast<size_t>(i)], *ScriptingArrayRefElementAddress(array, i), command.elementClass);
        for (int32_t i = 0; i < count; ++i)
            NotifyWrapperAfterRead<Value>(*ScriptingArrayRefElementAddress(array, i));
    }
}

template<BuiltinRow kRow>
void ReadFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Value = typename ManagedRowForm<kRow>::Value;
    dynamic_array<Value> values(kMemTempAlloc);
    Reading(state).Transfer(values, command.fieldName, command.metaFlags);
    const size_t capacity = ScriptingClassArrayElementSize(command.fieldClass) / sizeof(Value);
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
        transfer.Transfer(*reinterpret_cast<Value*>(address), command.fieldName, command.metaFlags);
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        // A null string is written as an empty one.
        core::string text = ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(ReferenceAt(address)));
        transfer.Transfer(text, command.fieldName, command.metaFlags);
    }
    else
    {
        Value value = CopyWrapperOut<Value>(ReferenceAt(address));
        transfer.Transfer(value, command.fieldName, command.metaFlags);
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
            if constexpr (std::is_trivially_copyable_v<Value>)
                values.assign_external(elements, static_cast<size_t>(count));
            else
                values.assign(elements, elements + count);
        }
    }
    else
    {
        values.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            ScriptingObjectPtr element = *ScriptingArrayRefElementAddress(state.arraySlot.array, i);
            if constexpr (Form::kShape == Shape::kString)
                values.push_back(ScriptingStringToCoreString(reinterpret_cast<ScriptingStringPtr>(element)));
            else
                values.push_back(CopyWrapperOut<Value>(element));
        }
    }
    transfer.Transfer(values, command.fieldName, command.metaFlags);
}

template<BuiltinRow kRow>
void WriteFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Value = typename ManagedRowForm<kRow>::Value;
    const size_t capacity = ScriptingClassArrayElementSize(command.fieldClass) / sizeof(Value);
    dynamic_array<Value> values(kMemTempAlloc);
    if (capacity > 0)
        values.assign_external(reinterpret_cast<Value*>(state.FieldAddress(command)), capacity);
    Writing(state).Transfer(values, command.fieldName, command.metaFlags);
}

struct JsonReadKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        if constexpr (ManagedRowForm<kRow>::kShape == Shape::kPrimitive)
            return {nullptr, &ReadField<kRow>, &ReadArray<kRow>, &ReadFixedBuffer<kRow>};
        else
            return {nullptr, &ReadField<kRow>, &ReadArray<kRow>, nullptr};
    }
};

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
    int32_t fileID = 0;
    int64_t pathID = 0;
    static const char* GetTypeString() { return "PPtr<$>"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fileID, "m_FileID", kObjectReferenceFieldFlag | 1);
        transfer.Transfer(pathID, "m_PathID", kObjectReferenceFieldFlag | 1);
    }
};

JsonObjectReference ReferenceOf(ScriptingObjectPtr wrapper, uint32_t flags)
{
    const int32_t instanceID = WrapperInstanceID(wrapper);
    JsonObjectReference reference;
    if (flags & kTransferFileReferences)
    {
        const FileReference place = InstanceIDToSerializedIdentifier(instanceID);
        reference.fileID = place.fileID;
        reference.pathID = place.pathID;
    }
    else
    {
        reference.fileID = instanceID;
    }
    return reference;
}

ScriptingObjectPtr ObjectOf(const JsonObjectReference& reference, uint32_t flags, ScriptingClassPtr klass)
{
    int32_t instanceID = reference.fileID;
    if (flags & kTransferFileReferences)
    {
        FileReference place;
        place.fileID = reference.fileID;
        place.pathID = reference.pathID;
        instanceID = SerializedIdentifierToInstanceID(place);
    }
    return ResolveObjectReferenceOfClass(instanceID, flags, klass);
}

void ReadReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonReadTransfer& transfer = Reading(state);
    JsonObjectReference reference;
    transfer.Transfer(reference, command.fieldName, command.metaFlags);
    if (transfer.DidReadLastField())
        ReferenceAt(state.FieldAddress(command)) = ObjectOf(reference, transfer.GetFlags(), command.fieldClass);
}

void ReadReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonReadTransfer& transfer = Reading(state);
    dynamic_array<JsonObjectReference> references(kMemTempAlloc);
    transfer.Transfer(references, command.fieldName, command.metaFlags);
    const int32_t count = static_cast<int32_t>(references.size());
    if (!transfer.DidReadLastField() || !PrepareArrayForRead(command, state, count))
        return;
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetRefElement(state.arraySlot.array, i,
                                    ObjectOf(references[static_cast<size_t>(i)], transfer.GetFlags(), command.elementClass));
}

void WriteReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonWriteTransfer& transfer = Writing(state);
    JsonObjectReference reference = ReferenceOf(ReferenceAt(state.FieldAddress(command)), transfer.GetFlags());
    transfer.Transfer(reference, command.fieldName, command.metaFlags);
}

void WriteReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    JsonWriteTransfer& transfer = Writing(state);
    const int32_t count = WrittenCount(state);
    dynamic_array<JsonObjectReference> references(kMemTempAlloc);
    references.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        references.push_back(ReferenceOf(*ScriptingArrayRefElementAddress(state.arraySlot.array, i), transfer.GetFlags()));
    transfer.Transfer(references, command.fieldName, command.metaFlags);
}

// Records -------------------------------------------------------------------

// A record's commands run on the JSON value being read or written.
struct RecordRun
{
    const SerializationCommand* children;
    int32_t count;
    CommandExecutionState* record;
};

// The records of an array, one JSON value each.
struct RecordArrayRun
{
    const SerializationCommandData* command;
    const SerializationCommand* children;
    CommandExecutionState* state;
};
}

template<>
struct SerializeTraits<RecordRun>
{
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
        if (node->IsNull())
        {
            PrepareArrayForRead(command, *run.state, 0);
            return;
        }
        if (!transfer.IsArrayNode())
            return;
        const int32_t count = static_cast<int32_t>(node->Size());
        if (!PrepareArrayForRead(command, *run.state, count))
            return;
        const char* elementType = command.elementClassName != nullptr ? command.elementClassName : "Generic Data";
        for (int32_t i = 0; i < count; ++i)
        {
            CommandExecutionState element;
            if (!MakeElementState(command, *run.state, run.state->arraySlot.array, i, element))
                continue;
            RecordRun record{run.children, command.childCount, &element};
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
            if (!MakeElementState(command, *run.state, run.state->arraySlot.array, i, element))
                continue;
            RecordRun record{run.children, command.childCount, &element};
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
    record = CommandExecutionState{};
    record.transfer = state.transfer;
    record.klass = command.fieldClass;
    if (command.isValueType)
        record.base = reinterpret_cast<uint8_t*>(ScriptingObjectNew(command.fieldClass));
    return record.base != nullptr;
}

void ReadRecord(const SerializationCommandData& command, CommandExecutionState& state)
{
    CommandExecutionState record;
    const bool made = MakeJsonRecordState(command, state, record);
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    if (!made)
        return;
    RecordRun run{children, command.childCount, &record};
    Reading(state).TransferNamed(run, command.fieldName, command.className != nullptr ? command.className : "Generic Data",
                                 command.metaFlags);
}

void WriteRecord(const SerializationCommandData& command, CommandExecutionState& state)
{
    CommandExecutionState record;
    const bool made = MakeJsonRecordState(command, state, record);
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    if (!made)
        return;
    RecordRun run{children, command.childCount, &record};
    Writing(state).Transfer(run, command.fieldName, command.metaFlags);
}

void ReadRecordArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    RecordArrayRun run{&command, children, &state};
    Reading(state).TransferNamed(run, command.fieldName, "Array", command.metaFlags);
}

void WriteRecordArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    RecordArrayRun run{&command, children, &state};
    Writing(state).Transfer(run, command.fieldName, command.metaFlags);
}

void ReadArrayField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ManagedArrayFieldAccessor accessor;
    if (!accessor.Bind(command, state))
        return SkipElementCommands(command, state);
    state.arraySlot = HasObject(state) ? accessor.Slot() : ManagedArrayView{};
    // A new list has items of its own: it is stored even when the member is missing.
    if (accessor.isList && state.arraySlot.count == -1 && *accessor.field == nullptr)
        state.arraySlot = {nullptr, 0};
    command.innerArrayOperation(command, state);
    if (state.arraySlot.count != -1)
    {
        if (state.arraySlot.array == nullptr)
            PrepareArrayForRead(command, state, 0);
        accessor.StoreBack(state.arraySlot);
    }
    state.arraySlot = {};
}

}

void BuildJsonReadTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<JsonReadKind>(provider, classes);
    provider.callbackOperation = &RunReadCallbackCommand;
    provider.arrayOrListOperation = &ReadArrayField;
    provider.nestedClassOperation = &ReadRecord;
    provider.arrayOfClassesOperation = &ReadRecordArray;
    provider.objectReferenceBinding = {classes.core != nullptr ? classes.core->object : nullptr, &ReadReferenceField,
                                       &ReadReferenceArray, nullptr, 0, 1};
}

void BuildJsonWriteTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<JsonWriteKind>(provider, classes);
    provider.callbackOperation = &RunWriteCallbackCommand;
    provider.arrayOrListOperation = &WriteArrayOrListField;
    provider.nestedClassOperation = &WriteRecord;
    provider.arrayOfClassesOperation = &WriteRecordArray;
    provider.objectReferenceBinding = {classes.core != nullptr ? classes.core->object : nullptr, &WriteReferenceField,
                                       &WriteReferenceArray, nullptr, 0, 1};
}

void TransferManagedObjectJsonRead(JsonReadTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                   ScriptClassCache* scriptCache)
{
    TransferManagedObject(transfer, kManagedJsonRead, object, klass, scriptCache);
}

void TransferManagedObjectJsonWrite(JsonWriteTransfer& transfer, ScriptingObjectPtr object, ScriptingClassPtr klass,
                                    ScriptClassCache* scriptCache)
{
    TransferManagedObject(transfer, kManagedJsonWrite, object, klass, scriptCache);
}
