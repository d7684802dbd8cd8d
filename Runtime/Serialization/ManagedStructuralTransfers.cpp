#include "Runtime/Serialization/ManagedStructuralTransfers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace orrery;
using namespace managed_stream;

void RunReadCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.beforeSerialize || (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeSerializationCallback(command, state);
}

void RunWriteCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.afterDeserialize)
        return;
    if (command.beforeSerialize && (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeSerializationCallback(command, state);
}

void ReadArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ManagedArrayFieldAccessor accessor;
    if (!accessor.Bind(command, state))
        return SkipElementCommands(command, state);
    state.arraySlot = accessor.Slot();
    command.innerArrayOperation(command, state);
    if (state.arraySlot.count != -1)
        accessor.StoreBack(state.arraySlot);
    state.arraySlot = {};
}

void WriteArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ManagedArrayFieldAccessor accessor;
    accessor.field = &ReferenceAt(state.FieldAddress(command));
    accessor.isList = command.typeCode != kTypeSZArray;
    ManagedArrayView slot;
    if (!accessor.isList)
        slot = accessor.Slot();
    else if (*accessor.field != nullptr && accessor.Bind(command, state))
        slot = accessor.Slot();
    // A null field or list without items is written as an empty array.
    state.arraySlot = slot.array != nullptr ? slot : ManagedArrayView{nullptr, 0};
    command.innerArrayOperation(command, state);
    state.arraySlot = {};
}

namespace
{
// Elements of arrays of classes whose commands move no bytes are not capped
// by the bytes left; this bounds them instead.
constexpr int32_t kMaximumEmptyElementCount = 1 << 16;



void TransferNestedClassField(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    // Reading and writing alike give a null class field a new default instance.
    CommandExecutionState nested;
    if (MakeRecordState(command, state, nested))
        RunSerializationCommandRange(children, command.childCount, nested);
}

// Runs the element commands for every element of the slot's array.
void RunElementCommands(const SerializationCommandData& command, CommandExecutionState& state,
                        const SerializationCommand* children)
{
    ScriptingArrayPtr array = state.arraySlot.array;
    const int32_t count = state.arraySlot.count;
    if (array == nullptr || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        CommandExecutionState element;
        if (MakeElementState(command, state, array, i, element))
            RunSerializationCommandRange(children, command.childCount, element);
    }
}

// The least bytes one element's commands read: none when they move no field.
uint64_t MinimumElementSize(const SerializationCommand* children, int32_t count)
{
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
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    Reader<kSwap> in(state);
    const uint64_t minimumSize = MinimumElementSize(children, command.childCount);
    const int32_t count = in.Count(minimumSize);
    if (count < 0)
        return;
    if (minimumSize == 0 && count > kMaximumEmptyElementCount)
    {
        ErrorString(FormatString("Refused %d elements of '%s' in field '%s'", count, command.elementClassName,
                                 command.fieldName));
        return;
    }
    if (!PrepareArrayForRead(command, state, count))
        return;
    RunElementCommands(command, state, children);
}

void WriteArrayOfClasses(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    Writer out(state);
    out.Value(WrittenCount(state));
    RunElementCommands(command, state, children);
}

template<bool kSwap>
ScriptingObjectPtr ReadReference(Reader<kSwap>& in, ScriptingClassPtr klass)
{
    // A reference to an object of another class reads as null.
    return ResolveObjectReferenceOfClass(ReadInstanceID(in), in.GetFlags(), klass);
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

constexpr uint64_t kStoredReferenceSize = 12;

template<bool kSwap>
void ReadObjectReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    Reader<kSwap> in(state);
    const int32_t count = in.Count(kStoredReferenceSize);
    if (count < 0 || !PrepareArrayForRead(command, state, count))
        return;
    for (int32_t i = 0; i < count; ++i)
        ScriptingArraySetRefElement(state.arraySlot.array, i, ReadReference(in, command.elementClass));
    in.Align();
}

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

void SetStreamReadStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject, bool swapped)
{
    provider.callbackOperation = &RunReadCallbackCommand;
    provider.arrayOrListOperation = &ReadArrayOrListField;
    provider.nestedClassOperation = &TransferNestedClassField;
    provider.arrayOfClassesOperation = swapped ? &ReadArrayOfClasses<true> : &ReadArrayOfClasses<false>;
    provider.objectReferenceBinding = {engineObject,
                                       swapped ? &ReadObjectReferenceField<true> : &ReadObjectReferenceField<false>,
                                       swapped ? &ReadObjectReferenceArray<true> : &ReadObjectReferenceArray<false>,
                                       nullptr, 0, 1};
}

void SetStreamWriteStructuralOperations(SerializationCommandProvider& provider, ScriptingClassPtr engineObject)
{
    provider.callbackOperation = &RunWriteCallbackCommand;
    provider.arrayOrListOperation = &WriteArrayOrListField;
    provider.nestedClassOperation = &TransferNestedClassField;
    provider.arrayOfClassesOperation = &WriteArrayOfClasses;
    provider.objectReferenceBinding = {engineObject, &WriteObjectReferenceField, &WriteObjectReferenceArray, nullptr, 0, 1};
}
