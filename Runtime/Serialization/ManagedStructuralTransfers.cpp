#include "Runtime/Serialization/ManagedStructuralTransfers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialization/ManagedSerializationCalls.h"
#include "Runtime/Serialization/ManagedStreamAccess.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace orrery;
using namespace managed_stream;

namespace
{
// Elements of arrays of classes whose commands move no bytes are not capped
// by the bytes left; this bounds them instead.
constexpr int32_t kMaximumEmptyElementCount = 1 << 16;

void InvokeCallback(const SerializationCommandData& command, CommandExecutionState& state)
{
    // A struct's method runs on its storage in place.
    uint8_t* target = state.isObject ? state.base : state.base + state.extraOffset;
    ScriptingInvocation invocation(reinterpret_cast<ScriptingObjectPtr>(target), command.method);
    invocation.Invoke();
}

void RunReadCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.beforeSerialize || (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeCallback(command, state);
}

void RunWriteCallbackCommand(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.afterDeserialize)
        return;
    if (command.beforeSerialize && (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeCallback(command, state);
}

// An array field, or a generic list's backing array and size.
struct ListAccessor
{
    bool isList = false;
    ScriptingObjectPtr list = nullptr;
    ScriptingArrayPtr* items = nullptr;
    int32_t* size = nullptr;
    ScriptingObjectPtr* field = nullptr;

    // Takes the list object from the field, or a new one (not stored yet); false when none could be made.
    bool Bind(const SerializationCommandData& command, CommandExecutionState& state)
    {
        field = &ReferenceAt(state.FieldAddress(command));
        isList = command.typeCode != kTypeSZArray;
        if (!isList)
            return true;
        list = *field != nullptr ? *field : ScriptingObjectCreateAndConstructLogged(command.fieldClass);
        ScriptingFieldPtr itemsField = ScriptingListGetItemsField(command.fieldClass);
        if (list == nullptr || itemsField == nullptr)
            return false;
        uint8_t* itemsAddress = reinterpret_cast<uint8_t*>(list) + ScriptingFieldGetOffset(itemsField);
        items = reinterpret_cast<ScriptingArrayPtr*>(itemsAddress);
        size = reinterpret_cast<int32_t*>(itemsAddress + sizeof(void*));
        return true;
    }
    ManagedArraySlot Slot() const
    {
        ScriptingArrayPtr array = isList ? *items : reinterpret_cast<ScriptingArrayPtr>(*field);
        if (array == nullptr)
            return {};
        return {array, isList ? *size : ScriptingArrayLength(array)};
    }
    void StoreBack(const ManagedArraySlot& slot) const
    {
        if (!isList)
        {
            *field = reinterpret_cast<ScriptingObjectPtr>(slot.array);
            return;
        }
        *items = slot.array;
        *size = slot.count;
        *field = list;
    }
};

void ReadArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ListAccessor accessor;
    if (!accessor.Bind(command, state))
        return;
    state.arraySlot = accessor.Slot();
    command.innerArrayOperation(command, state);
    if (state.arraySlot.count != -1)
        accessor.StoreBack(state.arraySlot);
    state.arraySlot = {};
}

void WriteArrayOrListField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ListAccessor accessor;
    accessor.field = &ReferenceAt(state.FieldAddress(command));
    accessor.isList = command.typeCode != kTypeSZArray;
    ManagedArraySlot slot;
    if (!accessor.isList)
        slot = accessor.Slot();
    else if (*accessor.field != nullptr && accessor.Bind(command, state))
        slot = accessor.Slot();
    // A null field or list without items is written as an empty array.
    state.arraySlot = slot.array != nullptr ? slot : ManagedArraySlot{nullptr, 0};
    command.innerArrayOperation(command, state);
    state.arraySlot = {};
}

CommandExecutionState NestedState(const CommandExecutionState& state, ScriptingClassPtr klass)
{
    CommandExecutionState nested;
    nested.transfer = state.transfer;
    nested.klass = klass;
    return nested;
}

void TransferNestedClassField(const SerializationCommandData& command, CommandExecutionState& state)
{
    const SerializationCommand* children = TakeChildCommands(state, command.childCount);
    CommandExecutionState nested = NestedState(state, command.fieldClass);
    if (command.isValueType)
    {
        nested.isObject = 0;
        nested.base = state.base;
        nested.extraOffset = static_cast<int32_t>(state.FieldAddress(command) - state.base);
    }
    else
    {
        // Reading and writing alike give a null field a new default instance.
        ScriptingObjectPtr object = GetOrCreateObject(ReferenceAt(state.FieldAddress(command)), command.fieldClass, true);
        if (object == nullptr)
            return;
        nested.base = reinterpret_cast<uint8_t*>(object);
    }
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
    const bool valueType = ScriptingClassIsValueType(command.elementClass);
    const uint32_t elementSize = ScriptingClassArrayElementSize(command.elementClass);
    for (int32_t i = 0; i < count; ++i)
    {
        CommandExecutionState element = NestedState(state, command.elementClass);
        if (valueType)
        {
            element.isObject = 0;
            element.base = reinterpret_cast<uint8_t*>(array);
            element.extraOffset = static_cast<int32_t>(uint64_t(i) * elementSize + kArrayHeaderSize);
        }
        else
        {
            ScriptingObjectPtr& slot = *ScriptingArrayRefElementAddress(array, i);
            ScriptingObjectPtr object = GetOrCreateObject(slot, command.elementClass, true);
            if (object == nullptr)
                continue;
            element.base = reinterpret_cast<uint8_t*>(object);
        }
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

ScriptingObjectPtr ResolveObjectReference(int32_t instanceID, uint32_t flags)
{
    if (instanceID == 0)
        return nullptr;
    const ManagedSerializationCalls& calls = GetManagedSerializationCalls();
    auto resolve = (flags & kTransferPersistentManagerLoad) ? calls.instanceIDToScriptingObjectThreaded
                                                             : calls.instanceIDToScriptingObject;
    return resolve != nullptr ? resolve(instanceID) : nullptr;
}

template<bool kSwap>
ScriptingObjectPtr ReadReference(Reader<kSwap>& in, ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ResolveObjectReference(ReadInstanceID(in), in.GetFlags());
    // A reference to an object of another class reads as null.
    if (object != nullptr && !ScriptingClassHasAncestor(ScriptingObjectGetClass(object), klass))
        return nullptr;
    return object;
}

void WriteReference(Writer& out, ScriptingObjectPtr object)
{
    auto instanceIDOf = GetManagedSerializationCalls().scriptingWrapperGetInstanceID;
    const int32_t instanceID = object != nullptr && instanceIDOf != nullptr ? instanceIDOf(object) : 0;
    WriteInstanceID(out, instanceID);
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
