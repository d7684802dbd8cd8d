/*
 * Passes the object references held in managed fields through a PPtrRemapTransfer, which can
 * replace each instance id, and puts the resulting wrappers back into the fields.
 * BuildRemapTransferTable installs the routines in a provider; they then run command by command,
 * with the transfer and the current array carried in the CommandExecutionState. Records and record
 * arrays claim their child commands and run them on a new state for the nested data. IsWritingBack
 * decides whether missing records and arrays may be created, and whether an array is stored back
 * into its field.
 */
#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Serialization/ManagedFieldTransfers.h"
#include "Runtime/Serialization/ManagedValueForms.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"

using namespace managed_stream;
using managed_forms::Shape;

namespace
{
// The cast is unchecked. It holds because BuildRemapTransferTable puts these routines in the remap
// provider, so they must run only with a PPtrRemapTransfer in the state.
PPtrRemapTransfer& Remap(CommandExecutionState& state)
{
    return *static_cast<PPtrRemapTransfer*>(state.transfer);
}

// Pushes the command's meta flags for its lifetime when they are not 0.
class ScopedMetaFlags
{
public:
    // The push is remembered so that the destructor pops exactly when one was made: flags of 0
    // neither push nor pop, and the transfer's stack stays balanced on every return path.
    ScopedMetaFlags(PPtrRemapTransfer& transfer, uint32_t flags) : m_Transfer(transfer), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlag(flags);
    }
    ~ScopedMetaFlags()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlag();
    }
    // A copy would pop the same push a second time.
    ScopedMetaFlags(const ScopedMetaFlags&) = delete;
    ScopedMetaFlags& operator=(const ScopedMetaFlags&) = delete;

private:
    PPtrRemapTransfer& m_Transfer;
    bool m_Pushed;
};

void Nothing(const SerializationCommandData&, CommandExecutionState&) {}

// The native value of a wrapper in a slot, copied out and back: a null slot gets a new default wrapper.
template<typename Native>
Native* WrapperValueOf(ScriptingObjectPtr& slot, ScriptingClassPtr klass)
{
    return WrapperNative<Native>(GetOrCreateRecordInstance(slot, klass, true));
}

template<typename Native>
void RemapWrapperValue(Native& value, PPtrRemapTransfer& transfer)
{
    // Decided at compile time, so the other wrapper types need no Transfer that accepts a
    // PPtrRemapTransfer.
    if constexpr (std::is_same_v<Native, GUIStyle>)
        value.Transfer(transfer);
}

// Curves, gradients and offsets hold no references; styles hold nine.
template<BuiltinRow kRow>
void RemapWrapperField(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Native = typename ManagedRowForm<kRow>::Value;
    PPtrRemapTransfer& transfer = Remap(state);
    Native* native = WrapperValueOf<Native>(ReferenceAt(state.FieldAddress(command)), command.fieldClass);
    if (native == nullptr)
        return;
    ScopedMetaFlags flags(transfer, command.metaFlags);
    RemapWrapperValue(*native, transfer);
}

template<BuiltinRow kRow>
void RemapWrapperArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    using Native = typename ManagedRowForm<kRow>::Value;
    PPtrRemapTransfer& transfer = Remap(state);
    ScopedMetaFlags flags(transfer, command.metaFlags);
    // RemapArrayField fills this slot before it calls the routine. The flags above are pushed once
    // for the whole array, not per element.
    const ManagedArrayView& view = state.arraySlot;
    for (int32_t i = 0; i < view.count; ++i)
    {
        if (Native* native = WrapperValueOf<Native>(*ScriptingArrayRefElementAddress(view.array, i), command.valueClass))
            RemapWrapperValue(*native, transfer);
    }
}

struct RemapKind
{
    template<BuiltinRow kRow>
    static BuiltinTypeBinding Row()
    {
        // Both branches give the row callable field and array routines; a row that is no wrapper
        // gets Nothing, so its commands run without effect.
        if constexpr (ManagedRowForm<kRow>::kShape == Shape::kWrapper)
            return {nullptr, &RemapWrapperField<kRow>, &RemapWrapperArray<kRow>, nullptr};
        else
            return {nullptr, &Nothing, &Nothing, &Nothing};
    }
};

int32_t RemapID(int32_t instanceID, PPtrRemapTransfer& transfer)
{
    // The transfer changes the id in place, so it works on a local copy: if it maps 120 to 340,
    // the copy becomes 340 and the caller stores that.
    int id = instanceID;
    transfer.TransferInstanceID(id);
    return id;
}

void RemapReferenceField(const SerializationCommandData& command, CommandExecutionState& state)
{
    PPtrRemapTransfer& transfer = Remap(state);
    ScriptingObjectPtr& field = ReferenceAt(state.FieldAddress(command));
    int32_t instanceID = WrapperInstanceID(field);
    {
        // The inner scope pops the flags before the wrapper lookup below, so they cover the id
        // transfer alone.
        ScopedMetaFlags flags(transfer, command.metaFlags);
        instanceID = RemapID(instanceID, transfer);
    }
    // Stored with or without write back: a wrapper of a destroyed object becomes null.
    field = InstanceIDToScriptingObjectForTransfer(instanceID, command.fieldClass, transfer.GetFlags());
}

void RemapReferenceArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    PPtrRemapTransfer& transfer = Remap(state);
    // Works in three passes: copy all references out, remap the ids in the native list, then copy
    // the list back in once the flags are popped.
    dynamic_array<ManagedObjectReference> references = CopyObjectReferencesOut(command, state.arraySlot);
    {
        ScopedMetaFlags flags(transfer, command.metaFlags);
        for (ManagedObjectReference& reference : references)
            reference.instanceID = RemapID(reference.instanceID, transfer);
    }
    CopyObjectReferencesIn(references, command, state, transfer.GetFlags());
}

// A read-only remap makes no objects for missing records, arrays or lists (none holds a reference): the
// unused-asset scan reads with the managed world stopped, where an allocation would deadlock.
bool MissingWithoutWriteBack(CommandExecutionState& state, ScriptingObjectPtr value)
{
    return value == nullptr && !Remap(state).IsWritingBack();
}

void RemapRecord(const SerializationCommandData& command, CommandExecutionState& state)
{
    // Taken before either early return, because the children belong to this command even when the
    // record is skipped.
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    // The value type test must come first: a struct lies inline in the field, and ReferenceAt
    // would take its first bytes for an object reference.
    if (!command.isValueType && MissingWithoutWriteBack(state, ReferenceAt(state.FieldAddress(command))))
        return;
    CommandExecutionState record;
    if (!MakeRecordState(command, state, record))
        return;
    ScopedMetaFlags flags(Remap(state), command.metaFlags);
    RunSerializationCommandRange(children, command.subCommandCount, record);
}

void RemapRecordArray(const SerializationCommandData& command, CommandExecutionState& state)
{
    // Taken once and run again for each element: with 3 elements and a subCommandCount of 4, the
    // same 4 commands run three times, each time on another element's state.
    const SerializationCommand* children = TakeChildCommands(state, command.subCommandCount);
    ScopedMetaFlags flags(Remap(state), command.metaFlags);
    for (int32_t i = 0; i < state.arraySlot.count; ++i)
    {
        // A missing element is passed over with continue, since later elements can still hold
        // references.
        if (!ScriptingClassIsValueType(command.valueClass) &&
            MissingWithoutWriteBack(state, *ScriptingArrayRefElementAddress(state.arraySlot.array, i)))
            continue;
        CommandExecutionState element;
        if (PrepareRecordArrayElement(command, state, state.arraySlot.array, i, element))
            RunSerializationCommandRange(children, command.subCommandCount, element);
    }
}

void RemapArrayField(const SerializationCommandData& command, CommandExecutionState& state)
{
    ManagedArrayFieldAccessor accessor;
    // The missing test runs before Bind, so a read-only remap of a null field never gets as far as
    // binding it. The element commands still have to be skipped here, as the element routine that
    // would take them does not run.
    if (MissingWithoutWriteBack(state, ReferenceAt(state.FieldAddress(command))) || !accessor.Bind(command, state))
        return SkipElementCommands(command, state);
    state.arraySlot = accessor.Slot();
    // No array: with write back it becomes a new empty one; a read-only remap has nothing to visit.
    if (state.arraySlot.array == nullptr && (!Remap(state).IsWritingBack() || !PrepareArrayForRead(command, state, 0)))
    {
        state.arraySlot = {};
        return SkipElementCommands(command, state);
    }
    // The routine takes no array argument: it finds the array and its count in state.arraySlot,
    // which must therefore be set by now.
    command.elementRoutine(command, state);
    if (Remap(state).IsWritingBack() && state.arraySlot.array != nullptr)
        accessor.StoreBack(state.arraySlot);
    // Cleared here as on the skip path above, so that no later command finds this field's array in
    // the state.
    state.arraySlot = {};
}

// Before callbacks run in read-only and write-back remaps alike, unless the skip flag is set;
// after callbacks run only with write back.
void RemapCallback(const SerializationCommandData& command, CommandExecutionState& state)
{
    if (command.isAfterCallback && !Remap(state).IsWritingBack())
        return;
    if (command.isBeforeCallback && (state.transfer->GetFlags() & kTransferSkipManagedCallbacks))
        return;
    InvokeSerializationCallback(command, state);
}
}

void BuildRemapTransferTable(SerializationCommandProvider& provider, const ManagedSerializationClasses& classes)
{
    AppendBuiltinRows<RemapKind>(provider, classes);
    provider.invokeCallback = &RemapCallback;
    provider.transferArrayField = &RemapArrayField;
    provider.recordRow.transferField = &RemapRecord;
    provider.recordRow.transferArray = &RemapRecordArray;
    // Without the core classes the row has a null class, but its routines are installed all the
    // same.
    provider.objectReferenceRow = {classes.core != nullptr ? classes.core->object : nullptr, &RemapReferenceField,
                                   &RemapReferenceArray, nullptr, 0, true};
}
