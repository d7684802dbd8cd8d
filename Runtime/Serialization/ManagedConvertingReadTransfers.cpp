/*
 * Fills managed fields from stored data whose layout may differ from the current classes, finding
 * each value by name and converting it when its type has changed. BuildConvertingReadTransferTable
 * puts the routines into a provider; each then receives a command saying what to fill and a state
 * holding the transfer, the target's base and the current array slot. Single primitives and plain
 * records are read straight into the field, while strings, wrappers and built-in arrays are staged
 * in native values first, so absent data leaves the managed side untouched. Nested records run
 * their child commands while their own node is open. Every BeginTransfer that finds a node must be
 * matched by one EndTransfer, and one that finds nothing by none.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Serialization/ManagedFieldTransfers.h"
#include "Runtime/Serialization/ManagedStructuralTransfers.h"
#include "Runtime/Serialization/ManagedValueForms.h"
#include "Runtime/Serialization/ManagedWrapperCopy.h"

using namespace managed_stream;
using managed_forms::Shape;

namespace
{
ConvertingReadTransfer& Reading(CommandExecutionState& state)
{
    // The cast is unchecked: these routines may only run with a state whose transfer is a
    // ConvertingReadTransfer.
    return *static_cast<ConvertingReadTransfer*>(state.transfer);
}

// Reads the stored node of that name into value: by its own traits when the
// stored type is accepted, through the converter when it was retyped (no
// converter: the value stays). Answers whether the node was stored.
template<typename Value>
bool ReadNamed(Value& value, const char* name, const char* typeName, bool acceptAnyType, ConvertingReadTransfer& transfer)
{
    ConversionFunction converter = nullptr;
    const int found = transfer.BeginTransfer(name, typeName, &converter, acceptAnyType);
    // Nothing was opened here, so this path must return without EndTransfer.
    if (found == ConvertingReadTransfer::kNotFound)
        return false;
    if (found == ConvertingReadTransfer::kConvert)
    {
        if (converter != nullptr)
            converter(&value, transfer);
    }
    else
    {
        SerializeTraits<Value>::Transfer(value, transfer);
    }
    transfer.EndTransfer();
    // True means that the node was found, not that the value changed: a retyped node without a
    // converter also ends here.
    return true;
}

// Primitives and strings must match their type name; the rest are read member by member.
template<typename Form>
constexpr bool kAcceptsAnyType = Form::kShape == Shape::kRecord || Form::kShape == Shape::kWrapper;

template<typename Form>
bool ReadValue(typename Form::Value& value, const char* name, ConvertingReadTransfer& transfer)
{
    using Value = typename Form::Value;
    return ReadNamed(value, name, TransferTypeName<Value>::Get(), kAcceptsAnyType<Form>, transfer);
}

template<BuiltinRow kRow>
void ReadField(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    ConvertingReadTransfer& transfer = Reading(state);
    uint8_t* address = state.FieldAddress(command);
    if constexpr (Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord)
    {
        ReadValue<Form>(*reinterpret_cast<Value*>(address), command.name, transfer);
        // Only one-byte values pass a count of 1, and the command's boolean meta flag then
        // decides: a stored 5 becomes 1 in a boolean field but stays 5 in a byte field.
        NormalizeBooleans(command, address, sizeof(Value) == 1 ? 1 : 0);
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        core::string text;
        // The refusal mark lives on the transfer and outlasts a field, so it is cleared first; a
        // count refused for an earlier field would otherwise make this one be dropped.
        transfer.ResetCountRefused();
        if (ReadValue<Form>(text, command.name, transfer) && !transfer.WasCountRefused())
            ReferenceAt(address) =
                reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNewWithLength(text.c_str(), text.size()));
    }
    else
    {
        // Members missing from the data take the default value, not the wrapper's old one.
        Value value = managed_forms::DefaultValue<Value>();
        transfer.ResetCountRefused();
        if (!ReadValue<Form>(value, command.name, transfer) || transfer.WasCountRefused())
            return;
        // The notification takes the wrapper that CopyIntoWrapper returns, so it runs after the
        // new value is in place.
        NotifyWrapperAfterRead<Value>(CopyIntoWrapper(value, ReferenceAt(address), command.fieldClass));
    }
}

// The stored "vector" into a staging array; false (nothing changed) when
// absent or refused. Primitive arrays of the same stored type move as one block.
template<typename Form>
bool ReadStagingArray(const char* name, dynamic_array<typename Form::Value>& values, ConvertingReadTransfer& transfer)
{
    using Value = typename Form::Value;
    transfer.ResetCountRefused();
    if constexpr (Form::kShape == Shape::kPrimitive)
    {
        // Any stored type is accepted for the array as a whole, and a retyped one goes through the
        // converter found for it.
        if (!ReadNamed(values, name, "vector", true, transfer))
            return false;
        return !transfer.WasCountRefused();
    }
    else
    {
        // No converter is asked for on the array itself; retyped elements are handled one by one
        // in the element callback below.
        if (transfer.BeginTransfer(name, "vector", nullptr, true) == ConvertingReadTransfer::kNotFound)
            return false;
        // Elements are filled with the default value before reading, so one that was retyped and
        // has no converter keeps that default.
        const bool read = transfer.TransferArrayElements(
            TransferTypeName<Value>::Get(), kAcceptsAnyType<Form>, 0,
            [&](int32_t count) { values.resize_fill(static_cast<size_t>(count), managed_forms::DefaultValue<Value>()); },
            [&](int32_t index, int result, ConversionFunction converter) {
                if (result == ConvertingReadTransfer::kConvert)
                {
                    if (converter != nullptr)
                        converter(&values[static_cast<size_t>(index)], transfer);
                }
                else
                {
                    SerializeTraits<Value>::Transfer(values[static_cast<size_t>(index)], transfer);
                }
            });
        // The node is closed even when the elements could not be read, since BeginTransfer had
        // found it.
        transfer.EndTransfer();
        return read && !transfer.WasCountRefused();
    }
}

template<BuiltinRow kRow>
void ReadArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    dynamic_array<Value> values(kMemTempAlloc);
    if (!ReadStagingArray<Form>(command.name, values, Reading(state)))
        return;
    const int32_t count = static_cast<int32_t>(values.size());
    // A stored count of 0 still goes through PrepareArrayForRead, so a slot of 3 elements gets a
    // new empty array. The early return matters because a slot that already counts 0 is accepted
    // with a null array, which must not be written to.
    if (!PrepareArrayForRead(command, state, count) || count == 0)
        return;
    // Fetched only after PrepareArrayForRead, which may have put a different array in the slot.
    ScriptingArrayPtr array = state.arraySlot.array;
    if constexpr (Form::kShape == Shape::kPrimitive || Form::kShape == Shape::kRecord)
    {
        // One block copy is enough because these shapes have the same layout in the staging array
        // and in the managed one.
        std::memcpy(ArrayData(array), values.data(), values.size() * sizeof(Value));
        NormalizeBooleans(command, ArrayData(array), sizeof(Value) == 1 ? values.size() : 0);
    }
    else if constexpr (Form::kShape == Shape::kString)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const core::string& text = values[static_cast<size_t>(i)];
            ScriptingArraySetRefElement(array, i,
                                        reinterpret_cast<ScriptingObjectPtr>(
                                            ScriptingStringNewWithLength(text.c_str(), text.size())));
        }
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            CopyIntoWrapper(values[static_cast<size_t>(i)], *ScriptingArrayRefElementAddress(array, i), command.valueClass);
        // A second loop, so that every element holds its new value before the first notification
        // goes out.
        for (int32_t i = 0; i < count; ++i)
            NotifyWrapperAfterRead<Value>(*ScriptingArrayRefElementAddress(array, i));
    }
}

// The stored elements up to the buffer's capacity; the others keep their values.
template<BuiltinRow kRow>
void ReadFixedBuffer(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Form = ManagedRowForm<kRow>;
    using Value = typename Form::Value;
    dynamic_array<Value> values(kMemTempAlloc);
    // The answer is not needed: when the array is absent, values stays empty, kept is 0 and the
    // buffer is left alone.
    ReadStagingArray<Form>(command.name, values, Reading(state));
    // The field's class is the whole buffer, so its size is divided by that of one value: a
    // 32-byte buffer of 4-byte integers holds 8. With 10 stored, the first 8 are copied; with 3
    // stored, elements 3 to 7 keep their values.
    const size_t capacity = ScriptingClassArrayElementSize(command.fieldClass) / sizeof(Value);
    const size_t kept = std::min(values.size(), capacity);
    uint8_t* address = state.FieldAddress(command);
    std::memcpy(address, values.data(), kept * sizeof(Value));
    NormalizeBooleans(command, address, sizeof(Value) == 1 ? kept : 0);
}

// Supplies only the routines; AppendBuiltinRows sets class and meta flags and removes the
// fixed-buffer routine from rows that have none. Booleans arrive as the byte row, so ReadField
// cannot tell them apart by kRow and relies on the command's meta flag.
struct ConvertingReadKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        return {nullptr, &ReadField<kRow>, &ReadArray<kRow>, &ReadFixedBuffer<kRow>};
    }
};

// References are found by name alone, whatever class name their type carries.
constexpr const char* kAnyReferenceType = "PPtr<$>";

// An absent node keeps the current reference, whereas a stored id of 0, or an object that is not
// of the field's class, sets it to null.
void ReadReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ConvertingReadTransfer& transfer = Reading(state);
    if (transfer.BeginTransfer(command.name, kAnyReferenceType, nullptr, true) == ConvertingReadTransfer::kNotFound)
        return;
    int instanceID = 0;
    TransferPPtrConvertingRead(instanceID, transfer);
    transfer.EndTransfer();
    ReferenceAt(state.FieldAddress(command)) =
        InstanceIDToScriptingObjectForTransfer(instanceID, command.fieldClass, transfer.GetFlags());
}

// Collects all the ids first and touches the managed array only once the node is closed and the
// elements were read. Each entry carries the command's value class, against which
// CopyObjectReferencesIn checks the object found; a mismatch becomes a null element.
void ReadReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    ConvertingReadTransfer& transfer = Reading(state);
    if (transfer.BeginTransfer(command.name, "vector", nullptr, true) == ConvertingReadTransfer::kNotFound)
        return;
    dynamic_array<ManagedObjectReference> references(kMemTempAlloc);
    const bool read = transfer.TransferArrayElements(
        kAnyReferenceType, true, 0,
        [&](int32_t count) {
            references.resize_fill(static_cast<size_t>(count), ManagedObjectReference{0, nullptr, command.valueClass});
        },
        [&](int32_t index, int, ConversionFunction) {
            TransferPPtrConvertingRead(references[static_cast<size_t>(index)].instanceID, transfer);
        });
    transfer.EndTransfer();
    if (read)
        CopyObjectReferencesIn(references, command, state, transfer.GetFlags());
}

void ReadRecord(const SerializationCommandData& command, CommandExecutionState& state)
{
    // A null class record is made and stored even when the data lacks it.
    CommandExecutionState record;
    const bool made = MakeRecordState(command, state, record);
    // Taken before either early return, so the state has handed out this record's child commands
    // even when the record is skipped.
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    ConvertingReadTransfer& transfer = Reading(state);
    // When no object could be made, the short circuit keeps BeginTransfer from opening a node that
    // nobody would close.
    if (!made || transfer.BeginTransfer(command.name, command.typeName, nullptr, true) ==
                     ConvertingReadTransfer::kNotFound)
        return;
    // The children look up their names inside the node just opened and write relative to the
    // record's own base and offset.
    RunSerializationCommandRange(children, command.subCommandCount, record);
    transfer.EndTransfer();
}

// Reads straight into the managed elements without staging. When the stored count matches the
// current one, the array and its objects are reused, so members missing from the data keep their
// old values.
void ReadRecordArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    ConvertingReadTransfer& transfer = Reading(state);
    const char* elementType = command.elementTypeName != nullptr ? command.elementTypeName : "Generic Data";
    if (transfer.BeginTransfer(command.name, elementType, nullptr, true) == ConvertingReadTransfer::kNotFound)
        return;
    const int32_t viewCount = state.arraySlot.count > 0 ? state.arraySlot.count : 0;
    bool prepared = false;
    // The count callback must run before the elements, as it puts the array in the slot and sets
    // prepared. If no array could be made, the elements are still visited but nothing is written.
    transfer.TransferArrayElements(
        elementType, true, viewCount,
        [&](int32_t count) { prepared = PrepareArrayForRead(command, state, count); },
        [&](int32_t index, int, ConversionFunction) {
            CommandExecutionState element;
            // Each element gets a fresh state and runs the same child list. For a 12-byte struct,
            // element 2 starts 24 bytes past the array header; a null class element is constructed
            // and stored first.
            if (prepared && PrepareRecordArrayElement(command, state, state.arraySlot.array, index, element))
                RunSerializationCommandRange(children, command.subCommandCount, element);
        });
    transfer.EndTransfer();
}
}

void BuildConvertingReadTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    // Comes first because it clears the provider's rows before adding the built-in ones.
    AppendBuiltinRows<ConvertingReadKind>(provider, classes);
    provider.invokeCallback = &RunReadCallbackCommand;
    provider.transferArrayField = &ReadArrayOrListField;
    provider.recordRow.transferField = &ReadRecord;
    provider.recordRow.transferArray = &ReadRecordArray;
    // The class is null while the core classes are not available. References have no fixed-buffer
    // routine, and the final true marks the row as holding object references.
    provider.objectReferenceRow = {classes.core != nullptr ? classes.core->object : nullptr, &ReadReferenceField,
                                   &ReadReferenceArray, nullptr, 0, true};
}
