/*
 * Supplies the operations that give a transfer its structure: callbacks, arrays and lists, nested
 * classes and object references. The array field routines put the field's array into
 * state.arraySlot, call the command's element routine, which works on that slot, and clear it
 * again. Class fields and class arrays take their child commands from the state and run them on a
 * separate state for each object. The two Set functions at the end install these routines in a
 * provider, and the byte-swapping variants are chosen there.
 */
#include "Runtime/Serialization/ManagedStructuralTransfers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace orrery;
using namespace managed_stream;

// On a read the callback meant for before serialization has no place, and the skip flag suppresses
// all others.
void RunReadCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.isBeforeCallback || (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeSerializationCallback(command, state);
}

void RunWriteCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.isAfterCallback)
        return;
    // On a write the skip flag holds back the before callback only. A command marked neither
    // before nor after is still invoked, unlike on a read.
    if (command.isBeforeCallback && (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeSerializationCallback(command, state);
}

void ReadArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ManagedArrayFieldAccessor accessor;
    // The element commands follow this one in the list, so they have to be skipped when there is
    // no array to run them on.
    if (!accessor.Bind(command, state))
        return SkipElementCommands(command, state);
    state.arraySlot = accessor.Slot();
    command.elementRoutine(command, state);
    // PrepareArrayForRead stores counts of zero or more, so -1 here means that the slot started
    // without an array and the element routine did not supply one. The field is then left alone.
    if (state.arraySlot.count != -1)
        accessor.StoreBack(state.arraySlot);
    // The state goes on to the next command, which must not find this field's array in the slot.
    state.arraySlot = {};
}

void WriteArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ManagedArrayFieldAccessor accessor;
    // The accessor is set up by hand so that a null list can be recognized before Bind is called.
    // Such a list leaves slot without an array and ends up as the empty case below.
    accessor.field = &ReferenceAt(state.FieldAddress(command));
    accessor.isList = command.typeCode != kTypeSZArray;
    ManagedArrayView slot;
    if (!accessor.isList)
        slot = accessor.Slot();
    else if (*accessor.field != nullptr && accessor.Bind(command, state))
        slot = accessor.Slot();
    // A null field or list without items is written as an empty array.
    state.arraySlot = slot.array != nullptr ? slot : ManagedArrayView{nullptr, 0};
    command.elementRoutine(command, state);
    state.arraySlot = {};
}

namespace
{
// Elements of arrays of classes whose commands move no bytes are not capped
// by the bytes left; this bounds them instead.
constexpr int32_t kMaximumEmptyElementCount = 1 << 16;



// Serves reading and writing alike, since the direction lies in the routines of the child
// commands. The children are taken before the record state is made, so they are consumed even when
// that fails.
void TransferNestedClassField(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    // Reading and writing alike give a null class field a new default instance.
    CommandExecutionState nested;
    if (MakeRecordState(command, state, nested))
        RunSerializationCommandRange(children, command.subCommandCount, nested);
}

// Runs the element commands for every element of the slot's array.
void RunElementCommands(const SerializationCommandData& command, CommandExecutionState& state,
                        const SerializationCommand* children)
{
    ScriptingArrayPtr array = state.arraySlot.array;
    const int32_t count = state.arraySlot.count;
    if (array == nullptr || count <= 0)
        return;
    // Each element gets a fresh state, so the children see the element as their object and leave
    // the slot of the outer array untouched.
    for (int32_t i = 0; i < count; ++i)
    {
        CommandExecutionState element;
        if (PrepareRecordArrayElement(command, state, array, i, element))
            RunSerializationCommandRange(children, command.subCommandCount, element);
    }
}

// The least bytes one element's commands read: none when they move no field.
uint64_t MinimumElementSize(const SerializationCommand* children, int32_t count)
{
    // One field is enough to answer 1, a lower bound and not the real size. With 100 bytes left, a
    // count above 100 is then refused.
    for (int32_t i = 0; i < count; ++i)
    {
        if (children[i].data.field != nullptr)
            return 1;
    }
    return 0;
}

template<bool kSwap>
void ReadArrayOfClasses(const SerializationCommandData& command, CommandExecutionState& state)
{
    // Taken ahead of the early returns below, so that a refused count does not leave the children
    // behind for the enclosing object.
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    Reader<kSwap> in(state);
    const uint64_t minimumSize = MinimumElementSize(children, command.subCommandCount);
    const int32_t count = in.Count(minimumSize);
    if (count < 0)
        return;
    // With a minimum of 0 the bounds check in Count asks for no bytes and passes whatever the
    // count. This limit allows 65536 elements and refuses 65537 before anything is allocated.
    if (minimumSize == 0 && count > kMaximumEmptyElementCount)
    {
        ErrorString(FormatString("Refused %d elements of '%s' in field '%s'", count, command.elementTypeName,
                                 command.name));
        return;
    }
    if (!PrepareArrayForRead(command, state, count))
        return;
    RunElementCommands(command, state, children);
}

// Writes the count and then the elements, with no padding of its own after the last one.
// ReadArrayOfClasses likewise does not align, and the two must agree.
void WriteArrayOfClasses(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    Writer out(state);
    out.Value(WrittenCount(state));
    RunElementCommands(command, state, children);
}

// Shared by the field and the array routine, so both resolve references with the same class check
// and transfer flags.
template<bool kSwap>
ScriptingObjectPtr ReadReference(Reader<kSwap>& in, ScriptingClassPtr klass)
{
    // A reference to an object of another class reads as null.
    return InstanceIDToScriptingObjectForTransfer(ReadInstanceID(in), klass, in.GetFlags());
}

void WriteReference(Writer& out, ScriptingObjectPtr object)
{
    WriteInstanceID(out, WrapperInstanceID(object));
}

template<bool kSwap>
void ReadObjectReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    ReferenceAt(state.FieldAddress(command)) = ReadReference(in, command.fieldClass);
}

void WriteObjectReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    Writer out(state);
    WriteReference(out, ReferenceAt(state.FieldAddress(command)));
}

// The two numbers that ReadInstanceID takes from the stream. Ten references need 120 bytes left.
constexpr uint64_t kStoredReferenceSize = 12;

// Elements are set through the scripting API instead of by address. A reference that resolves to
// null overwrites the earlier element, so a reused array keeps no old object.
template<bool kSwap>
void ReadObjectReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(kStoredReferenceSize);
    if (count < 0 || !PrepareArrayForRead(command, state, count))
        return;
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetRefElement(state.arraySlot.array, i, ReadReference(in, command.valueClass));
    in.Align();
}

// Null elements are written too, each with the id WrapperInstanceID gives for it, so the number of
// stored references equals the count.
void WriteObjectReferenceArray(const SerializationCommandData&, CommandExecutionState& state)
{
    Writer out(state);
    const int32_t count = WrittenCount(state);
    out.Value(count);
    for (int32_t i = 0; i < count; ++i)
        WriteReference(out, *ScriptingArrayRefElementAddress(state.arraySlot.array, i));
    out.Align();
}
}

// Only routines that take numbers from the stream themselves come in a swapped form. Callbacks,
// array fields and nested classes leave that to the routines they call, so one version serves both
// read kinds.
void SetStreamReadStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject, bool swapped)
{
    provider.invokeCallback = &RunReadCallbackCommand;
    provider.transferArrayField = &ReadArrayOrListField;
    provider.recordRow.transferField = &TransferNestedClassField;
    provider.recordRow.transferArray = swapped ? &ReadArrayOfClasses<true> : &ReadArrayOfClasses<false>;
    provider.objectReferenceRow = {engineObject,
                                   swapped ? &ReadObjectReferenceField<true> : &ReadObjectReferenceField<false>,
                                   swapped ? &ReadObjectReferenceArray<true> : &ReadObjectReferenceArray<false>,
                                   nullptr, 0, true};
}

void SetStreamWriteStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject)
{
    provider.invokeCallback = &RunWriteCallbackCommand;
    provider.transferArrayField = &WriteArrayOrListField;
    provider.recordRow.transferField = &TransferNestedClassField;
    provider.recordRow.transferArray = &WriteArrayOfClasses;
    provider.objectReferenceRow = {engineObject, &WriteObjectReferenceField, &WriteObjectReferenceArray, nullptr, 0, true};
}
